#pragma once
// The 39 accessory flags of a vehicle (AUTOMOVEL.TAT_ACESSORIO1 ...
// TAT_ACESSORIO39, "1" ticked, "0" not), in the order the accessories window
// shows them, which is also the order their captions take in
// TAT_DESC_ACES_NET. Header only: the demo builder uses it as well.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace zol::vehicles {

struct Accessory {
    int number;            // the flag column is TAT_ACESSORIO<number>
    const char *caption;   // UTF-8
};

inline constexpr int kAccessoryCount = 39;

// Window order: the first column of check boxes top to bottom, then the second.
inline constexpr std::array<Accessory, kAccessoryCount> kAccessories = {{
    {1, "AIR BAG DO MOTORISTA"},
    {2, "AIR BAG DUPLO"},
    {3, "ALARME"},
    {4, "AR CONDICIONADO"},
    {5, "AR CONDICIONADO  DIGITAL"},
    {6, "AR QUENTE"},
    {7, "BANCO DO MOTORISTA COM AJUSTE DE ALTURA"},
    {8, "BANCOS DE COURO"},
    {9, "BANCOS DIANTEIROS COM AQUECIMENTO"},
    {10, "CABINE DUPLA"},
    {11, "CAPOTA MARÍTIMA"},
    {12, "CD PLAYER"},
    {13, "COMPUTADOR DE BORDO"},
    {26, "PILOTO AUTOMATICO"},
    {25, "LIMPADOR TRASEIRO"},
    {24, "KIT MULTIMÍDIA"},
    {23, "GPS"},
    {22, "FREIOS ABS"},
    {21, "FAROL XENÔNIO"},
    {20, "FAROL DE NEBLINA"},
    {19, "ENCOSTO DE CABEÇA TRASEIRO"},
    {18, "ENGATE"},
    {17, "DIREÇÃO HIDRAULICA"},
    {16, "DESEMBAÇADOR TRASEIRO"},
    {15, "CONTROLE DE TRAÇÃO"},
    {14, "CONTROLE AUTOMATICO DE VELOCIDADE"},
    {27, "PROTETOR DE CAÇAMBA"},
    {28, "SANTO ANTONIO"},
    {29, "RETROVISOR FOTOCRÔMICO"},
    {30, "RETROVISORES ELÉTRICOS"},
    {31, "RODAS DE LIGA LEVE"},
    {32, "ESTRIBO LATERAL"},
    {33, "SENSOR DE CHUVA"},
    {34, "SENSOR DE ESTACIONAMENTO"},
    {35, "TETO SOLAR"},
    {36, "TRAÇÃO 4X4"},
    {37, "TRAVAS ELÉTRICAS"},
    {38, "VIDROS ELÉTRICOS"},
    {39, "VOLANTE COM REGULAGEM DE ALTURA"},
}};

// Ticked flags by accessory number: flags[n - 1] is TAT_ACESSORIO<n>.
using AccessoryFlags = std::array<bool, kAccessoryCount>;

inline QString accessoryColumn(int number) { return QStringLiteral("TAT_ACESSORIO") + QString::number(number); }

inline QString accessoryCaption(int number)
{
    for (const Accessory &a : kAccessories)
        if (a.number == number) return QString::fromUtf8(a.caption);
    return {};
}

// The captions of the ticked flags in window order, joined by ", " and closed
// by "." (nothing ticked gives ".").
inline QString accessoryDescription(const AccessoryFlags &flags)
{
    QStringList captions;
    for (const Accessory &a : kAccessories)
        if (flags[std::size_t(a.number - 1)]) captions << QString::fromUtf8(a.caption);
    return captions.join(QStringLiteral(", ")) + u'.';
}

} // namespace zol::vehicles
