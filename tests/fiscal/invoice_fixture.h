/*
 * Prepares, for invoice tests, a store and registry filled with everything an invoice needs, and
 * drives an InvoiceEntry through the window's steps to a calculated or finalised invoice. The
 * constructor must run before anything else: it creates the store database that the inserts, the
 * steps and rows() use. calculated() follows the order the window needs, from parameters, nature
 * and recipient through plate and unit value to the calculation, and stops at the first refused
 * step with its message; finalised() answers yes to the confirmation and finalises. rows() reads
 * any query back as trimmed, pipe-joined cells.
 */
#pragma once
// A store ready for invoices: the company's fiscal data, exit and entry
// natures, two customers (a CPF in SP, a CNPJ contributor in RJ), a vehicle
// with its ficha and the ICMS rates between SP and RJ; and the invoice
// window's steps that make a finalised invoice of them.

#include "fiscal/invoice_window.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

namespace zol::test {

// Precondition: the text must be a valid decimal such as "50000" or "1000.10", since the optional
// from fromDecimalString is dereferenced without a check.
inline Money money(const char *text)
{
    return *Money::fromDecimalString(QString::fromLatin1(text));
}

struct InvoiceFixture {
    // Document of the SP customer, passed to calculated() as the recipient; kCnpjRj is the RJ
    // contributor's, for invoices leaving the state.
    static inline const QString kCpf = QStringLiteral("52998224725");
    static inline const QString kCnpjRj = QStringLiteral("11444777000161");

    AppFixture f;

    InvoiceFixture()
    {
        // The store database is created here, before the first insert, because f.sql and every
        // step use f.ctx.store.
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.ctx.session.companyCnpj = AppFixture::kCnpj;
        f.ctx.session.userName = QStringLiteral("MARIA");
        auto &store = *f.ctx.store;
        f.sql(store, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_NOME_FANTASIA, TEP_ENDERECO, "
                                    "TEP_NUMERO, TEP_BAIRRO, TEP_CIDADE, TEP_UF, TEP_CEP, TEP_FONE1, TEP_IE, TEP_CRT, "
                                    "TEP_COD_UF_IBGE, TEP_COD_MUNIC_IBGE) values (1, :c, 'LOJA TESTE LTDA', 'LOJA TESTE', "
                                    "'AVENIDA BRASIL', '100', 'CENTRO', 'SÃO PAULO', 'SP', '01001000', '1133334444', "
                                    "'110042490114', '3', '35', '3550308')"),
              {{QStringLiteral("c"), AppFixture::kCnpj}});
        // Each row holds the CFOP, the nature, whether ICMS is itemised, entry or exit, the
        // balance flag, the PIS and COFINS situations, and the PIS, COFINS, IRPJ and social
        // contribution rates. All four rows carry 'N' as the balance flag, so their exits need no
        // open entry stay.
        for (const char *cfop : {
                 "(1102, 'COMPRA PARA COMERCIALIZACAO', 'S', 'E', 'N', '50', '50', 0, 0, 0, 0, null)",
                 "(5102, 'VENDA DE MERCADORIA', 'S', 'S', 'N', '01', '01', 0.65, 3, 1.2, 2.88, 'VEICULO USADO')",
                 "(6102, 'VENDA FORA DO ESTADO', 'S', 'S', 'N', '01', '01', 0.65, 3, 1.2, 2.88, 'VEICULO USADO')",
                 "(5202, 'DEVOLUCAO DE COMPRA', 'S', 'S', 'N', '01', '01', 0, 0, 0, 0, null)"})
            f.sql(store, QStringLiteral("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA, TNO_ENTRA_BALANCO, "
                                    "TNO_CST_PIS, TNO_CST_COFINS, TNO_ALIC_PIS, TNO_ALIC_COFINS, TNO_ALIC_IRPJ, TNO_ALIC_CONT_SOCIAL, TNO_MESSAGE) values ") + QString::fromLatin1(cfop));
        f.sql(store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_RG_IE, TCL_LOGRADOURO, TCL_NUMERO, TCL_BAIRRO, "
                                    "TCL_CEP, TCL_CIDADE, TCL_UF, TCL_COD_UF, TCL_IBGE, TCL_FONE1) values (:d, :n, '123456789', "
                                    "'RUA DAS FLORES', 45, 'JARDIM', '01002000', 'SÃO PAULO', 'sp', '35', '3550308', '(11) 98888-7777')"),
              {{QStringLiteral("d"), kCpf},
               // longer than TNF_NOME_RSOCIAL (60): cut when copied
               {QStringLiteral("n"), QStringLiteral("JOSÉ DA SILVA XAVIER DE ALBUQUERQUE MARANHÃO CAVALCANTI FILHO NETO")}});
        f.sql(store, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_RG_IE, TCL_LOGRADOURO, TCL_NUMERO, TCL_BAIRRO, "
                                    "TCL_CEP, TCL_CIDADE, TCL_UF, TCL_COD_UF, TCL_IBGE, TCL_FONE1) values (:d, 'AUTO RIO LTDA', "
                                    "'81234567', 'AVENIDA ATLANTICA', 500, 'COPACABANA', '22010000', 'RIO DE JANEIRO', 'RJ', '33', "
                                    "'3304557', '2122223333')"),
              {{QStringLiteral("d"), kCnpjRj}});
        // The plate is stored without the hyphen, and the steps receive it typed as ABC-1234.
        f.sql(store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                    "TAT_COR, TAT_COMBUSTIVEL, TAT_CHASSI, TAT_RENAVAN, TAT_NCM) values ('ABC1234', 'VOLKSWAGEN', "
                                    "'GOL 1.0', '2018', '2019', 'PRATA', 'FLEX', '9BWAA05U0JP000001', '01122334455', '87032100')"));
        // Ficha 7 of the plate, the one the plate step chooses in calculated().
        f.sql(store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA, TFA_POSSUI_NFE) "
                                    "values (7, 'ABC1234', 'VENDIDO', 'NÃO')"));
        auto &reg = *f.ctx.registry;
        // Rates for SP to SP, SP to RJ and RJ to RJ, each with base index '10', so a 6102 sale to
        // the RJ customer finds both its interstate rate and its destination rate.
        f.sql(reg, QStringLiteral("insert into ICMS_Inter (tii_origem, tii_destino, tii_alicota, tii_base_calculo) values "
                                  "('SP', 'SP', 18, '10'), ('SP', 'RJ', 12, '10'), ('RJ', 'RJ', 20, '10')"));
    }

    // The parameters of an invoice of the store's vehicle.
    static fiscal::InvoiceParameters parameters(const QString &ieIndicator = fiscal::ieIndicatorItems().at(2))
    {
        // The default IE indicator is the third item of the window's list; origin 0 makes the
        // interstate lookup read the registry table.
        fiscal::InvoiceParameters p;
        p.origin = QStringLiteral("0 - NACIONAL");
        p.icmsSituation = QStringLiteral("00 - TRIBUTADA INTEGRALMENTE");
        p.ieIndicator = ieIndicator;
        return p;
    }

    // A calculated invoice made through the window's steps; ficha 7 chosen.
    void calculated(fiscal::InvoiceEntry &entry, int cfop, const QString &document, const char *value,
                    const fiscal::InvoiceParameters &p = parameters())
    {
        // A failed ASSERT here returns only from this helper; a calling test goes on unless it
        // checks HasFatalFailure().
        entry.startNew();
        ASSERT_TRUE(entry.applyParameters(p)) << f.messages.last().toStdString();
        entry.chooseNature(cfop, true);
        ASSERT_TRUE(entry.recipientLeft(document)) << f.messages.last().toStdString();
        // The plate is given hyphenated, and the ficha callback answers 7 whatever it is asked.
        ASSERT_TRUE(entry.plateLeft(QStringLiteral("ABC-1234"), [](const QString &) { return 7; }))
            << f.messages.last().toStdString();
        // The value is set on the invoice directly, and unitValueLeft() then runs what leaving the
        // field would.
        entry.invoice().unitValue = money(value);
        entry.unitValueLeft();
        ASSERT_TRUE(entry.calculate()) << f.messages.last().toStdString();
    }

    void finalised(fiscal::InvoiceEntry &entry, int cfop, const QString &document, const char *value,
                   const fiscal::InvoiceParameters &p = parameters())
    {
        calculated(entry, cfop, document, value, p);
        // One yes is queued for the finalising confirmation, which finalize() takes.
        f.messages.confirmAnswers.push_back(true);
        ASSERT_TRUE(entry.finalize()) << f.messages.shown.join(u'|').toStdString();
    }

    // Reads every row inside its own committed transaction; cells are trimmed because fixed-width
    // columns come back padded, and joined with '|'.
    QStringList rows(const QString &sql)
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i) cells << q.text(i).trimmed();
            out << cells.join(u'|');
        }
        t.commit();
        return out;
    }
};

} // namespace zol::test
