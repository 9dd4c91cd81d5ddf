/*
 * Paints the pictures kept with the program: the login dialog, five star levels, the skin
 * chooser's previews and a greyed placeholder. Each is a function that paints onto a fresh
 * Draw::canvas and returns the QImage. programPictures calls them and files each picture under its
 * name. The previews first build a full 972 x 612 main window from the banner, navigation bar,
 * home page and status strip pictures drawn elsewhere, then shrink it into a 245 x 160 frame.
 * Every picture uses the blue theme except the "skin2" preview, which uses the red one.
 */
#include "programpictures.h"

#include "draw.h"
#include "fonts.h"
#include "framepictures.h"
#include "homepicture.h"
#include "noticepicture.h"
#include "pagefaces.h"
#include "theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// ---- Login dialog, 471 x 265 -------------------------------------------------------

void loginTitleBar(QPainter& p, const Theme& theme)
{
    const QRectF bar(0, 0, 471, 44);
    Draw::verticalGradient(p, bar, theme.primary.lighter(118), theme.primaryDark);
    Draw::wave(p, bar, 0.8, Draw::withAlpha(Qt::white, 20));
    // The upper 22 rows get a white sheen fading downward, painted after the wave so it lies over
    // it.
    Draw::verticalGradient(p, QRectF(0, 0, 471, 22), Draw::withAlpha(Qt::white, 55),
                           Draw::withAlpha(Qt::white, 6));
    Draw::emblem(p, theme, QRectF(12, 8, 28, 28));
    Draw::embossedText(p, QRectF(48, 4, 300, 36), QStringLiteral("Vormel家庭理财软件"),
                       sansFont(17, QFont::Bold), Qt::white, Draw::withAlpha(Qt::black, 80));
    Draw::text(p, QRectF(300, 4, 158, 36), QStringLiteral("用户登录"), sansFont(13),
               Draw::withAlpha(Qt::white, 220), Qt::AlignRight | Qt::AlignVCenter);
}

// A house with a coin before it, right of the fields.
void loginIllustration(QPainter& p, const Theme& theme)
{
    const QRectF area(322, 58, 132, 126);
    Draw::bokeh(p, area, 3, Draw::withAlpha(theme.primaryLight, 200), 3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath house;
    // The outline runs from the left eave (338,112) up to the ridge (386,70) and down to the right
    // eave (434,112), then steps 10 pixels in to the walls at 424 and 348, so the roof overhangs
    // each wall by 10.
    house.moveTo(338, 112);
    house.lineTo(386, 70);
    house.lineTo(434, 112);
    house.lineTo(424, 112);
    house.lineTo(424, 168);
    house.lineTo(348, 168);
    house.lineTo(348, 112);
    house.closeSubpath();
    // The gradient spans the ridge at y 70 to the floor at 168, so the wall shading follows the
    // house's height at any x.
    QLinearGradient wall(QPointF(0, 70), QPointF(0, 168));
    wall.setColorAt(0, theme.primaryLight);
    wall.setColorAt(1, Draw::mix(theme.primaryLight, theme.primary, 0.25));
    p.setBrush(wall);
    p.setPen(QPen(theme.primary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(house);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(360, 124, 20, 20), 2, 2);
    // The two lines cross at the window's centre (370,134) and split it into four panes.
    p.drawLine(QLineF(370, 124, 370, 144));
    p.drawLine(QLineF(360, 134, 380, 134));
    // The pen, brush and antialiasing set for the house stay inside save/restore, so the Draw
    // calls after it start from the painter's earlier state.
    p.restore();
    const QRectF coin(392, 124, 46, 46);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight sits 8 pixels up and left of the centre, and a radius of 34 still covers the
    // 46-pixel coin, whose far corner lies about 32.5 from its centre.
    QRadialGradient gold(coin.center() - QPointF(8, 8), 34);
    gold.setColorAt(0, theme.accent.lighter(135));
    gold.setColorAt(1, theme.accent.darker(112));
    p.setBrush(gold);
    p.setPen(QPen(theme.accent.darker(135), 1.5));
    p.drawEllipse(coin);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Draw::withAlpha(Qt::white, 150), 1));
    p.drawEllipse(coin.adjusted(4, 4, -4, -4));
    p.restore();
    Draw::text(p, coin, QStringLiteral("¥"), sansFont(24, QFont::Bold), Qt::white, Qt::AlignCenter);
}

void loginField(QPainter& p, const Theme& theme, qreal top, const QString& caption, Icon icon)
{
    // The field's own widget lies at left 111; its caption ends a few pixels before it.
    drawIcon(p, icon, QRectF(30, top + 1, 16, 16), theme.primary);
    // The text box spans top-2 to top+20 and the icon spans top+1 to top+17, so both are centred
    // on row top+9.
    Draw::text(p, QRectF(48, top - 2, 58, 22), caption, sansFont(13, QFont::Medium), theme.text,
               Qt::AlignRight | Qt::AlignVCenter);
}

void loginButton(QPainter& p, const Theme& theme, const QRectF& box, const QString& caption,
                 bool primary)
{
    Draw::shadow(p, box, 5, 2, Draw::withAlpha(theme.primaryDark, 70));
    if (primary) {
        Draw::verticalGradient(p, box, theme.primary.lighter(118), theme.primaryDark, 5);
        // Only the top half gets the gloss. For the 33-pixel buttons below, the sheen box starts
        // one pixel in and is 33 - 1 - 16.5 = 15.5 high.
        Draw::verticalGradient(p, box.adjusted(1, 1, -1, -box.height() / 2),
                               Draw::withAlpha(Qt::white, 60), Draw::withAlpha(Qt::white, 10), 4);
    } else {
        Draw::verticalGradient(p, box, Qt::white, QColor(0xe4, 0xe9, 0xef), 5);
        Draw::roundedBox(p, box, Qt::transparent, QColor(0xb4, 0xbf, 0xcc), 5);
    }
    QFont font = sansFont(14, QFont::Bold);
    // With two-character captions, 12 extra pixels are added, 6 of them after the last glyph, so a
    // 3-pixel shift puts the glyphs back in the middle.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    // The letter spacing also follows the last character; shift right to stay centred.
    Draw::text(p, box.translated(3, 0), caption, font, primary ? QColor(Qt::white) : theme.text,
               Qt::AlignCenter);
}

// Layers are painted back to front: wash, title bar, illustration, fields, buttons, divider and
// footer, with the outline last so nothing covers it.
QImage loginPicture(const Theme& theme)
{
    QImage image = Draw::canvas(QSize(471, 265));
    QPainter p(&image);
    Draw::verticalGradient(p, QRectF(0, 0, 471, 265), Qt::white,
                           Draw::mix(Qt::white, theme.primaryLight, 0.7));
    loginTitleBar(p, theme);
    loginIllustration(p, theme);
    loginField(p, theme, 62, QStringLiteral("用户名："), Icon::User);
    loginField(p, theme, 94, QStringLiteral("密　码："), Icon::Lock);
    // Both buttons are 97 wide with an 8-pixel gap: 95 + 97 = 192, and the second starts at 200.
    loginButton(p, theme, QRectF(95, 150, 97, 33), QStringLiteral("取消"), false);
    loginButton(p, theme, QRectF(200, 150, 97, 33), QStringLiteral("确定"), true);
    // The one-pixel divider sits between the buttons' bottom at 183 and the footer text at 212.
    p.fillRect(QRectF(20, 204, 431, 1), Draw::withAlpha(theme.primary, 50));
    Draw::text(p, QRectF(22, 212, 330, 40), QStringLiteral("请选择家庭成员并输入密码后登录。"),
               sansFont(12), theme.muted);
    Draw::text(p, QRectF(300, 212, 151, 40), QStringLiteral("版本 31"), sansFont(12), theme.muted,
               Qt::AlignRight | Qt::AlignVCenter);
    // The dialog has no frame of its own.
    Draw::roundedBox(p, QRectF(0, 0, 471, 265), Qt::transparent, theme.primaryDark, 0);
    return image;
}

// ---- Star levels, 249 x 184 (the page shows the upper 169 rows) ---------------------

QPainterPath starPath(const QPointF& centre, qreal outer)
{
    // Traces ten corners at 36° steps, starting straight up at -π/2 because y grows downward. Even
    // steps reach the five tips at `outer`, odd steps the notches at 0.48 of it. At i = 0 the
    // point is (cx, cy - outer); at i = 1 it is the notch at -54°.
    QPainterPath path;
    const qreal inner = outer * 0.48;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? outer : inner;
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// Painted in layers: a translucent brown copy offset (1.5, 2.5) as a shadow, then the gold star
// lit from upper left, then the eyes, cheeks and mouth on top.
void smilingStar(QPainter& p, const QPointF& centre, qreal size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath star = starPath(centre, size);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x80, 0x10, 60));
    p.drawPath(starPath(centre + QPointF(1.5, 2.5), size));
    QRadialGradient gold(centre - QPointF(size * 0.3, size * 0.4), size * 1.3);
    gold.setColorAt(0, QColor(0xff, 0xf1, 0x9a));
    gold.setColorAt(0.6, QColor(0xff, 0xc8, 0x2c));
    gold.setColorAt(1, QColor(0xf2, 0x9a, 0x0e));
    p.setBrush(gold);
    p.setPen(QPen(QColor(0xd9, 0x7f, 0x06), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(star);
    const QColor face(0x7a, 0x3e, 0x05);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    // The eyes are upright ovals 1.3 times as tall as wide; at size 24 the radii are 1.68 by about
    // 2.18.
    const qreal eye = size * 0.07;
    p.drawEllipse(centre + QPointF(-size * 0.17, -size * 0.02), eye, eye * 1.3);
    p.drawEllipse(centre + QPointF(size * 0.17, -size * 0.02), eye, eye * 1.3);
    p.setBrush(QColor(0xff, 0x8a, 0x7a, 150));
    p.drawEllipse(centre + QPointF(-size * 0.3, size * 0.14), size * 0.09, size * 0.06);
    p.drawEllipse(centre + QPointF(size * 0.3, size * 0.14), size * 0.09, size * 0.06);
    p.setBrush(Qt::NoBrush);
    // The mouth's pen never gets thinner than 1.2, a floor that only applies below size about 17;
    // at 21 the width is 1.47.
    p.setPen(QPen(face, std::max(1.2, size * 0.07), Qt::SolidLine, Qt::RoundCap));
    const qreal mouth = size * 0.2;
    // Angles are in sixteenths of a degree. The arc starts at 200° and sweeps 140° anticlockwise
    // to 340°, passing through the bottom at 270°, so the curve bows downward as a smile.
    p.drawArc(QRectF(centre.x() - mouth, centre.y() - mouth * 0.55, mouth * 2, mouth * 1.5),
              200 * 16, 140 * 16);
    p.restore();
}

// Plain grey outline with no shadow or face; starPicture shrinks these to 0.85 of the smiling
// size.
void dimStar(QPainter& p, const QPointF& centre, qreal size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd5, 0xd9, 0xe0), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf1, 0xf3, 0xf6));
    p.drawPath(starPath(centre, size));
    p.restore();
}

// Both tables hold five entries and are indexed with stars - 1, so starPicture needs stars from 1
// to 5.
const char16_t* const LevelNames[] = {u"一星级", u"二星级", u"三星级", u"四星级", u"五星级"};
const char16_t* const LevelMottos[] = {u"勤俭起步，积少成多", u"小有积蓄，稳步向前",
                                       u"殷实之家，量入为出", u"富足之家，从容规划",
                                       u"财务自由，乐享生活"};

QImage starPicture(const Theme& theme, int stars)
{
    QImage image = Draw::canvas(QSize(249, 184));
    QPainter p(&image);
    // Five places on a gentle arc; the level's stars smile, the rest stay dim.
    for (int i = 0; i < 5; ++i) {
        // Places are 47 apart: x = 30, 77, 124, 171, 218. y = 62 + (i-2)² × 4 gives 78, 66, 62,
        // 66, 78, so the middle star sits highest and is drawn larger at 24.
        const qreal x = 30 + i * 47;
        const qreal y = 62 + std::pow(i - 2, 2) * 4;
        const qreal size = (i == 2) ? 24 : 21;
        // With stars = 3, places 0 to 2 smile and places 3 and 4 stay dim.
        if (i < stars)
            smilingStar(p, QPointF(x, y), size);
        else
            dimStar(p, QPointF(x, y), size * 0.85);
    }
    const QString name = QString::fromUtf16(LevelNames[stars - 1]);
    const QRectF ribbon(62, 106, 125, 28);
    Draw::verticalGradient(p, ribbon, theme.accent.lighter(112), theme.accent.darker(108), 14);
    Draw::embossedText(p, ribbon, QStringLiteral("理财") + name, sansFont(15, QFont::Bold),
                       Qt::white, Draw::withAlpha(QColor(0x8a, 0x4a, 0x00), 120), Qt::AlignCenter);
    // The motto ends at row 161, inside the 169 rows the page shows.
    Draw::text(p, QRectF(0, 139, 249, 22), QString::fromUtf16(LevelMottos[stars - 1]), sansFont(13),
               theme.muted, Qt::AlignCenter);
    return image;
}

// ---- Skin previews, 245 x 160 ------------------------------------------------------

// The main window as a user sees it: banner, navigation bar, home page, status strip.
QImage mainWindowSample(const Theme& theme)
{
    // Parts stack without gaps: banner 0–58, navigation bar 58–92, home 92–578, status strip
    // 578–612.
    QImage window = Draw::canvas(QSize(972, 612));
    QPainter p(&window);
    p.drawImage(0, 0, bannerPicture(theme));
    p.drawImage(0, 58, navigationBarPicture(theme, 1));
    // The source rectangle counts the picture's own pixels, twice as many in a 2x one.
    const QImage home = homeWithSampleData(theme);
    // At a ratio of 2, the source rectangle is 1944 × 972 pixels, filling the 972 × 486 area.
    p.drawImage(QPointF(0, 92), home,
                QRectF(QPointF(0, 0), QSizeF(972, 486) * home.devicePixelRatio()));
    p.drawImage(0, 578, statusStripPicture(theme));
    // The clock area is moved 578 down to where the status strip lies, and filled with a fixed
    // sample time.
    Draw::text(p, QRectF(PageFaces::ClockArea).translated(0, 578),
               QStringLiteral("2024年03月05日  14:03:09  星期二 "), sansFont(12), Qt::black,
               Qt::AlignRight | Qt::AlignVCenter);
    return window;
}

QImage previewFrame(const QImage& window, const QColor& backdrop, const QColor& border)
{
    QImage image = Draw::canvas(QSize(245, 160), backdrop);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the window inside a 4-pixel margin. 972 × 612 scales to 237 × 149 because the width is
    // the tighter limit, so the target starts at (4, 5.5).
    const QSize fitted = window.size().scaled(QSize(237, 152), Qt::KeepAspectRatio);
    const QRectF target(QPointF((245 - fitted.width()) / 2.0, (160 - fitted.height()) / 2.0),
                        fitted);
    Draw::shadow(p, target, 1, 3, Draw::withAlpha(Qt::black, 70));
    // Scaling in two steps keeps thin lines and small text from breaking up.
    const QImage half =
        window.scaled(window.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The fitted size is multiplied by the canvas's pixel ratio, so a 2x canvas gets twice as many
    // pixels.
    p.drawImage(target, half.scaled(fitted * image.devicePixelRatio(), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation));
    Draw::roundedBox(p, target, Qt::transparent, border, 0);
    return image;
}

QImage skinPreview(const Theme& theme)
{
    return previewFrame(mainWindowSample(theme), theme.pageBottom, theme.primaryDark);
}

// The placeholder of skins still in preparation: the default skin washed out to grey,
// marked "敬请期待".
QImage placeholderPreview()
{
    // Greyscale drops every hue; the picture then goes back to ARGB32 premultiplied before the
    // wash is painted on it.
    QImage grey = mainWindowSample(freshBlueTheme()).convertToFormat(QImage::Format_Grayscale8);
    QImage window = grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter wash(&window);
    // White at alpha 150 of 255 lightens the grey window by about 59 percent.
    wash.fillRect(window.rect(), Draw::withAlpha(Qt::white, 150));
    // The wash painter is ended before the image is read by previewFrame.
    wash.end();
    QImage image = previewFrame(window, QColor(0xe6, 0xe8, 0xeb), QColor(0x9a, 0xa0, 0xa8));
    QPainter p(&image);
    // The plate is centred in the 245 × 160 preview: (245-151)/2 = 47 and (160-56)/2 = 52.
    const QRectF plate(47, 52, 151, 56);
    Draw::shadow(p, plate, 8, 3, Draw::withAlpha(Qt::black, 50));
    Draw::roundedBox(p, plate, Draw::withAlpha(Qt::white, 235), QColor(0xc4, 0xc9, 0xd0), 8);
    Draw::text(p, plate.adjusted(0, 4, 0, -22), QStringLiteral("敬请期待"),
               sansFont(20, QFont::Bold), QColor(0x6b, 0x73, 0x7d), Qt::AlignCenter);
    Draw::text(p, plate.adjusted(0, 32, 0, -4), QStringLiteral("新皮肤正在制作中"), sansFont(12),
               QColor(0x8a, 0x92, 0x9c), Qt::AlignCenter);
    return image;
}

} // namespace

// Pictures are pushed in a fixed order; the star loop names them "star1" to "star5" to match their
// star counts.
PictureSet programPictures()
{
    const Theme theme = freshBlueTheme();
    PictureSet pictures;
    pictures.push_back({QStringLiteral("login"), loginPicture(theme)});
    for (int stars = 1; stars <= 5; ++stars)
        pictures.push_back({QStringLiteral("star%1").arg(stars), starPicture(theme, stars)});
    pictures.push_back({QStringLiteral("skin1"), skinPreview(freshBlueTheme())});
    pictures.push_back({QStringLiteral("skin2"), skinPreview(classicRedTheme())});
    pictures.push_back({QStringLiteral("skin_placeholder"), placeholderPreview()});
    pictures.push_back({QStringLiteral("notice"), noticePicture(theme)});
    // A plain white 49 × 25 canvas.
    pictures.push_back({QStringLiteral("blank"), Draw::canvas(QSize(49, 25), Qt::white)});
    return pictures;
}
