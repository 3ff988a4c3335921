#pragma once
// The eight pictures of a vehicle for the web catalogue: each is drawn into a
// 400 × 300 bitmap and kept as a JPEG file until it is posted.

#include <QtCore/QString>

#include <array>

class QImage;

namespace zol::vehicles {

enum class PictureSide { Direita, Esquerda, Frente, Traseira, BancoT, BancoD, Painel, Motor };

struct PictureSlot {
    PictureSide side;
    const char *caption;   // the button's caption
    const char *name;      // control names: "sb" + name, "img" + name
    const char *column;    // Site_Veiculos column
};

inline constexpr int kPictureWidth = 400;
inline constexpr int kPictureHeight = 300;

const std::array<PictureSlot, 8> &pictureSlots();
const PictureSlot &pictureSlot(PictureSide side);

// The picture in a 400 × 300 bitmap. A picture as wide as the bitmap or
// wider (being no taller than wide), or as tall or taller (being no wider
// than tall), is stretched over the whole bitmap; a smaller one is drawn at
// its own size, centred ((400 - W) / 2, (300 - H) / 2, truncated towards
// zero) on white, and what falls outside is cut off.
QImage fitPicture(const QImage &source);

// Loads a picture file, fits it and saves it as JPEG in folder (created when
// missing) under the source file's name with its extension replaced by "_",
// the plate's letters and digits and ".JPG". Returns the saved file's path,
// or an empty string when the file cannot be read or written or the plate
// has no letter or digit; fitted receives the bitmap.
QString storePicture(const QString &sourceFile, const QString &plate, const QString &folder, QImage *fitted = nullptr);

// The folder of the saved pictures: "Fotos" in the program's files folder.
QString picturesFolder(const QString &writableFolder);

} // namespace zol::vehicles
