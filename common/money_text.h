#pragma once
// Amounts as the user types and reads them: "." groups thousands and ","
// marks the decimals ("1.234,56"), whatever the machine's locale says.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

#include "common/money.h"

namespace zol {

// "1.234,56" → 1234.56; ",5" → 0.50; blanks around are ignored. Text that is
// not a number gives nullopt, for the caller to report.
std::optional<Money> parseMoneyText(QStringView text);

// Two decimals, thousands grouped, no leading zero below one:
// 1234.5 → "1.234,50", 0.5 → ",50", 0 → ",00", -1234.5 → "-1.234,50".
QString formatMoney(Money amount);

// The currency format of the system, two decimals, a leading zero kept:
// 1234.5 → "R$ 1.234,50", 0.5 → "R$ 0,50", -3 → "R$ -3,00".
QString formatCurrency(Money amount);

// Typed amount to a plain number with "." as the decimal point:
// "1.234,56" → "1234.56".
QString moneyTextToSql(QStringView text);

// Every "." becomes "," and every "," becomes ".".
QString swapDecimalMarks(QStringView text);

} // namespace zol
