/*
 * Maps each stored picture to a path under the ":/pictures/" resource prefix, reads a path's
 * bytes, and hands decoding for a given screen scale to ScreenPictures with bytes() as its reader.
 */
#include "storedpictures.h"

#include "screenpictures.h"

#include <QFile>

namespace StoredPictures {

namespace {

QString resource(const char* fileName)
{
    return QStringLiteral(":/pictures/") + QString::fromLatin1(fileName);
}

} // namespace

QString loginBackground()
{
    return resource("login.jpg");
}

QString starLevel(int stars)
{
    // Out-of-range counts, including 0 and negatives, give an empty path rather than a resource
    // name.
    if (stars < 1 || stars > 5)
        return {};
    return QStringLiteral(":/pictures/star%1.jpg").arg(stars);
}

QString blankDecoration()
{
    return resource("blank.jpg");
}

QString skinPreview(int choice)
{
    switch (choice) {
    case 1:
        return resource("skin1.jpg");
    case 2:
        return resource("skin2.jpg");
    default:
        // Choices 3 to 6 and any other number share the placeholder.
        return resource("skin_placeholder.jpg");
    }
}

QString notice()
{
    return resource("notice.jpg");
}

QByteArray bytes(const QString& path)
{
    QFile file(path);
    // A path that cannot be opened gives an empty array; no error is raised.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage forScreen(const QString& path, qreal devicePixelRatio)
{
    return ScreenPictures::forScreen(&bytes, path, devicePixelRatio);
}

} // namespace StoredPictures
