#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The pictures kept with the program rather than in a skin library, compiled in as Qt
// resources under ":/pictures/". Each is a JPEG, kept at 1x and, for scaled screens, at 2x
// beside it ("login@2x.jpg"): forScreen() decodes the one a screen needs.
namespace StoredPictures {

// The login dialog's background, 471 x 265: title, field captions and the faces of
// 取消 (95, 150) and 确定 (200, 150), each 97 x 33.
QString loginBackground();
// The account report's star level `stars` (1 to 5), 249 x 184, its content in the upper
// 169 rows; empty for another number.
QString starLevel(int stars);
// The plain white 49 x 25 pictures beside the account report's figures.
QString blankDecoration();
// The skin chooser's preview of choice `choice` (1 to 6), 245 x 160: the home page in the
// first and second skin, a placeholder for the skins still in preparation.
QString skinPreview(int choice);
// The copyright notice, 998 x 538, drawn like the default skin's "hzgy".
QString notice();

// The JPEG bytes of the stored picture at `path`; empty when there is none.
QByteArray bytes(const QString& path);

// The stored picture at `path` for a screen of `devicePixelRatio`, its logical size the
// one given above (see ScreenPictures::forScreen); null when there is none.
QImage forScreen(const QString& path, qreal devicePixelRatio);

} // namespace StoredPictures
