#include "skintest.h"

#include "jpegdecoder.h"
#include "pagefaces.h"
#include "picturesizes.h"
#include "screenpictures.h"
#include "storedpictures.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>
#include <map>

namespace {

using ScreenPictures::sharpName;

TEST(ScreenPictures, TheSharpDrawingIsNamedLikeQtsHighResolutionFiles)
{
    const std::pair<const char*, const char*> cases[] = {
        {"top", "top@2x"},
        {"f_1", "f_1@2x"},
        {":/pictures/login.jpg", ":/pictures/login@2x.jpg"},
        {":/pictures/skin_placeholder.jpg", ":/pictures/skin_placeholder@2x.jpg"},
    };
    for (const auto& [name, sharp] : cases)
        EXPECT_EQ(sharpName(QString::fromLatin1(name)), QString::fromLatin1(sharp)) << name;
}

QByteArray jpegOf(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "jpeg");
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// A source of one picture, 60 x 40, drawn red at 1x and, when it has the sharp drawing,
// blue at 2x; it notes every name asked for.
class OnePicture
{
public:
    explicit OnePicture(bool withSharp)
    {
        m_pictures[QStringLiteral("pic")] = jpegOf(QSize(60, 40), Qt::red);
        if (withSharp)
            m_pictures[QStringLiteral("pic@2x")] = jpegOf(QSize(120, 80), Qt::blue);
    }
    QByteArray operator()(const QString& name)
    {
        asked << name;
        const auto found = m_pictures.find(name);
        return found == m_pictures.end() ? QByteArray() : found->second;
    }
    QStringList asked;

private:
    std::map<QString, QByteArray> m_pictures;
};

// On every screen the picture keeps its logical size and has exactly the screen's pixels;
// the sharp drawing is used wherever the screen is scaled and the source has one, and
// is not even read on a screen at 100%.
TEST(ScreenPictures, PickTheDrawingByTheScreensRatioAndKeepTheLogicalSize)
{
    struct Case
    {
        qreal ratio;
        bool withSharp;
        QSize pixels;
        QColor drawing;
    };
    const Case cases[] = {
        {1.0, true, QSize(60, 40), Qt::red},   {1.0, false, QSize(60, 40), Qt::red},
        {1.25, true, QSize(75, 50), Qt::blue}, {1.5, true, QSize(90, 60), Qt::blue},
        {1.5, false, QSize(90, 60), Qt::red},  {2.0, true, QSize(120, 80), Qt::blue},
        {2.0, false, QSize(120, 80), Qt::red}, {3.0, true, QSize(180, 120), Qt::blue},
        {0.75, true, QSize(60, 40), Qt::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << (c.withSharp ? " with" : " without"));
        OnePicture source(c.withSharp);
        const QImage picture =
            ScreenPictures::forScreen(std::ref(source), QStringLiteral("pic"), c.ratio);
        EXPECT_EQ(picture.size(), c.pixels);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(60, 40));
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), std::max(c.ratio, 1.0));
        EXPECT_LT(colourDistance(picture.pixelColor(picture.rect().center()), c.drawing), 30);
        if (c.ratio <= 1) {
            EXPECT_EQ(source.asked, QStringList{QStringLiteral("pic")});
        }
    }
}

TEST(ScreenPictures, AnUnknownNameGivesNoPictureOnAnyScreen)
{
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        OnePicture source(true);
        EXPECT_TRUE(
            ScreenPictures::forScreen(std::ref(source), QStringLiteral("other"), ratio).isNull())
            << ratio;
    }
}

// ---- The skin libraries ---------------------------------------------------------------

// The mean difference per pixel and channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += colourDistance(a.pixelColor(x, y), b.pixelColor(x, y));
    return sum / (3.0 * a.width() * a.height());
}

// How far two pictures of one logical size differ in what they show and where: both are
// reduced to a quarter of that size, where the finer rendering of edges at 2x no longer
// counts but anything drawn a few pixels off, or left out, still does.
double layoutDifference(const QImage& a, const QImage& b, const QSize& logicalSize)
{
    const QSize quarter = logicalSize / 4;
    return meanDifference(a.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                          b.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// How many steps between neighbouring pixels, across and down, are steep (a quarter of
// the grey scale or more): a glyph's or a line's edge drawn at 2x is one such step, the
// same edge enlarged from 1x two gentler ones.
qint64 steepSteps(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 count = 0;
    for (int y = 1; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        const uchar* above = grey.constScanLine(y - 1);
        for (int x = 1; x < grey.width(); ++x)
            count += (std::abs(row[x] - row[x - 1]) >= 64) + (std::abs(row[x] - above[x]) >= 64);
    }
    return count;
}

// A 2x drawing reduced differs from its 1x drawing by 0.2 to 3.5 (the finer edges and
// text hinting of 2x weigh most in thin bars and small previews); a picture cropped,
// scaled or drawn in the wrong place differs by far more.
constexpr double MaxLayoutDifference = 4.5;

// `sharp` shows what `normal` shows, in the same places, with sharper edges than
// `normal` enlarged.
void expectSharpDrawingOf(const QImage& normal, const QImage& sharp, const QSize& logicalSize)
{
    EXPECT_LT(layoutDifference(sharp, normal, logicalSize), MaxLayoutDifference);
    const QImage enlarged =
        normal.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GE(steepSteps(sharp), steepSteps(enlarged) * 3 / 2);
}

class EverySkinAt2x : public SkinTest, public ::testing::WithParamInterface<int>
{
};

// At 200% each picture is its 2x drawing: twice the pixels, the same logical size, the
// same picture with sharper edges. At 100% it is the 1x drawing, as before.
TEST_P(EverySkinAt2x, HandsOutTheSharpDrawingOfEveryPictureAtItsLogicalSize)
{
    SkinLibrary::load(QStringLiteral("pskinbag%1.dll").arg(GetParam()));
    ASSERT_TRUE(SkinLibrary::isLoaded());
    for (const auto& [name, size] : skinPictureSizes()) {
        SCOPED_TRACE(name.toStdString());
        const QImage normal = LoadSkinPicture(name);
        EXPECT_EQ(LoadSkinPictureForScreen(name, 1.0), normal);
        const QImage picture = LoadSkinPictureForScreen(name, 2.0);
        EXPECT_EQ(picture.size(), size * 2);
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), size);
        expectSharpDrawingOf(normal, picture, size);
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, EverySkinAt2x, ::testing::Values(1, 2, 3));

// A skin made before the 2x drawings: at 100% it works as it always did, and on a scaled
// screen its 1x pictures are enlarged to the screen's pixels, at their logical size.
TEST_F(SkinTest, ASkinWithout2xDrawingsEnlargesIts1xPictures)
{
    installInProgram(SKIN_WITHOUT_SHARP, QStringLiteral("pskinbag3.dll"));
    SkinLibrary::load(QStringLiteral("pskinbag3.dll"), programFolder());
    ASSERT_TRUE(SkinLibrary::isLoaded());
    for (const auto& [name, size] : skinPictureSizes()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(LoadSkinPicture(sharpName(name)).isNull());
        const QImage normal = LoadSkinPicture(name);
        EXPECT_EQ(normal.size(), size);
        EXPECT_EQ(LoadSkinPictureForScreen(name, 1.0), normal);
        for (const qreal ratio : {1.5, 2.0}) {
            const QImage picture = LoadSkinPictureForScreen(name, ratio);
            EXPECT_EQ(picture.size(),
                      QSize(std::lround(size.width() * ratio), std::lround(size.height() * ratio)));
            EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), ratio);
            EXPECT_EQ(picture.deviceIndependentSize().toSize(), size);
        }
        const QImage enlarged = LoadSkinPictureForScreen(name, 2.0);
        EXPECT_LT(layoutDifference(enlarged, normal, size), MaxLayoutDifference);
    }
}

// The 2x drawings came in beside the 1x ones, which stay as they were.
TEST_F(SkinTest, The1xPicturesAreTheSameWithOrWithoutThe2xDrawings)
{
    std::map<QString, QImage> without;
    installInProgram(SKIN_WITHOUT_SHARP, QStringLiteral("pskinbag3.dll"));
    SkinLibrary::load(QStringLiteral("pskinbag3.dll"), programFolder());
    for (const auto& [name, size] : skinPictureSizes())
        without[name] = LoadSkinPicture(name);
    SkinLibrary::load(QStringLiteral("pskinbag3.dll"));
    for (const auto& [name, size] : skinPictureSizes())
        EXPECT_EQ(LoadSkinPicture(name), without[name]) << name.toStdString();
}

// ---- The pictures kept with the program -------------------------------------------------

TEST(StoredPictures, EachHasA2xDrawingAtTheSameLogicalSize)
{
    for (const auto& [path, size] : storedPictureSizes()) {
        SCOPED_TRACE(path.toStdString());
        const QImage normal = decodeJpeg(StoredPictures::bytes(path));
        EXPECT_EQ(StoredPictures::forScreen(path, 1.0), normal);
        const QImage sharp = StoredPictures::forScreen(path, 2.0);
        EXPECT_EQ(sharp.size(), size * 2);
        EXPECT_EQ(sharp.deviceIndependentSize().toSize(), size);
        expectSharpDrawingOf(normal, sharp, size);
    }
    EXPECT_TRUE(StoredPictures::forScreen(QStringLiteral(":/pictures/none.jpg"), 2.0).isNull());
}

} // namespace
