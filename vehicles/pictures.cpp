/*
 * Turns a readable picture file into a fixed-size JPEG for one of a vehicle's picture slots.
 * storePicture reads the file and passes the image through fitPicture. It then creates the target
 * folder and writes the result under a name built from the source file's base name and the plate's
 * token. Each step that fails makes it return an empty string. pictureSlots is a fixed table in
 * PictureSide order, and pictureSlot indexes it by the enumerator's value.
 */
#include "vehicles/pictures.h"

#include "common/plates.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

namespace zol::vehicles {

const std::array<PictureSlot, 8> &pictureSlots()
{
    // The entries must stay in the enum's declaration order, because pictureSlot uses the
    // enumerator's integer value as the array index.
    static const std::array<PictureSlot, 8> list = {{
        {PictureSide::Direita, "Direita", "Direita", "TAT_FOTO_DIREITA"},
        {PictureSide::Esquerda, "Esquerda", "Esquerda", "TAT_FOTO_ESQUERDA"},
        {PictureSide::Frente, "Frente", "Frente", "TAT_FOTO_FRENTE"},
        {PictureSide::Traseira, "Traseira", "Traseira", "TAT_FOTO_TRASEIRA"},
        {PictureSide::BancoT, "Banco T", "BancoT", "TAT_FOTO_BANCOT"},
        {PictureSide::BancoD, "Banco D", "BancoD", "TAT_FOTO_BANCOD"},
        {PictureSide::Painel, "Painel", "Painel", "TAT_FOTO_PAINEL"},
        {PictureSide::Motor, "Motor", "Motor", "TAT_FOTO_MOTOR"},
    }};
    return list;
}

const PictureSlot &pictureSlot(PictureSide side) { return pictureSlots()[std::size_t(side)]; }

QImage fitPicture(const QImage &source)
{
    QImage out(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    const int w = source.width();
    const int h = source.height();
    QPainter p(&out);
    // Example: a 500 × 200 image is wider than tall and at least 400 wide, so it is stretched to
    // 400 × 300. A 300 × 200 image fails both tests and is drawn unscaled at (50, 50).
    if ((h >= w && h >= kPictureHeight) || (w >= h && w >= kPictureWidth)) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, kPictureWidth, kPictureHeight), source);
    } else {
        // C++ division truncates towards zero, as the placement asks
        p.drawImage(QPoint((kPictureWidth - w) / 2, (kPictureHeight - h) / 2), source);
    }
    // Painting is ended before out is returned, so no painter is still active on the image handed
    // back.
    p.end();
    return out;
}

QString picturesFolder(const QString &writableFolder) { return QDir(writableFolder).filePath(QStringLiteral("Fotos")); }

QString storePicture(const QString &sourceFile, const QString &plate, const QString &folder, QImage *fitted)
{
    const QString token = plateFileToken(plate);
    if (token.isEmpty()) return {};
    QImageReader reader(sourceFile);
    const QImage source = reader.read();
    if (source.isNull()) return {};
    const QImage picture = fitPicture(source);
    // The folder is created only after the image has been decoded, so an unreadable file leaves no
    // new folder behind.
    if (!QDir().mkpath(folder)) return {};
    const QString name = QFileInfo(sourceFile).completeBaseName() + u'_' + token + QStringLiteral(".JPG");
    const QString target = QDir(folder).filePath(name);
    if (!picture.save(target, "JPG", 90)) return {};
    // fitted is written only after the save succeeds; on any earlier return it keeps what it held.
    if (fitted) *fitted = picture;
    return target;
}

} // namespace zol::vehicles
