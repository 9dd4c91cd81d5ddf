#include "skintest.h"

#include "pagefaces.h"
#include "picturesizes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

namespace {

QColor averageColour(const QImage& image, const QRect& area)
{
    qint64 red = 0, green = 0, blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    const qint64 count = qint64(area.width()) * area.height();
    return QColor(int(red / count), int(green / count), int(blue / count));
}

int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

TEST_F(SkinTest, WithoutALibraryEveryPictureIsEmpty)
{
    SkinLibrary::unload();
    EXPECT_FALSE(SkinLibrary::isLoaded());
    EXPECT_TRUE(LoadSkinPicture(QStringLiteral("top")).isNull());
    EXPECT_TRUE(LoadSkinPicture(QStringLiteral("srjz")).isNull());
}

// The working directory holds the database, and may hold files named like skins that
// are none; a skin is looked up beside the program (the test binary's folder, where the
// build puts the skins), never there. A setting that names no shipped skin stands for
// the default skin.
TEST_F(SkinTest, LoadLooksForTheSkinInTheProgramFolder)
{
    install(FAKESKIN_NOTJPEG, QStringLiteral("pskinbag1.dll"));
    install(builtSkin(2), QStringLiteral("onlyhere.dll"));
    const QDir program(QCoreApplication::applicationDirPath());
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("pskinbag1.dll"), QStringLiteral("pskinbag1.dll")},
        {QStringLiteral("pskinbag2.dll"), QStringLiteral("pskinbag2.dll")},
        {QStringLiteral("./pskinbag2.dll"), QStringLiteral("pskinbag1.dll")},
        {QStringLiteral("onlyhere.dll"), QStringLiteral("pskinbag1.dll")},
        {QStringLiteral("PSKINBAG2.DLL"), QStringLiteral("pskinbag1.dll")},
        {QStringLiteral("pskinbag4.dll"), QString()}, // a shipped name, not built
        {QString(), QString()},                       // no skin setting
        {QStringLiteral("pskinbag3.dll"), QStringLiteral("pskinbag3.dll")},
    };
    for (const auto& [setting, loaded] : cases) {
        SkinLibrary::load(setting);
        EXPECT_EQ(SkinLibrary::loadedFile(),
                  loaded.isEmpty() ? QString() : program.filePath(loaded))
            << setting.toStdString();
        // The real pictures, not the working directory's impostor (which would throw);
        // a failed load frees the earlier library too: no stale pictures.
        EXPECT_EQ(LoadSkinPicture(QStringLiteral("top")).size(),
                  loaded.isEmpty() ? QSize(0, 0) : PageFaces::BannerSize)
            << setting.toStdString();
    }
}

// Loading a library runs its code, and the setting comes from the book: a restored
// backup must not make the program run a library of its choosing.
TEST_F(SkinTest, ASettingNamingAnyOtherLibraryLoadsTheDefaultSkinInstead)
{
    const QString defaultSkin = installInProgram(builtSkin(1), QStringLiteral("pskinbag1.dll"));
    const QString outside = QDir(programFolder()).filePath(QStringLiteral(".."));
    const QString marker = QDir(outside).filePath(QStringLiteral("x.so"));
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(MARKER_LIBRARY), marker));
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(MARKER_LIBRARY),
                            QDir(outside).filePath(QStringLiteral("x"))));
    const QString settings[] = {
        QDir::cleanPath(marker),
        QStringLiteral("../x.so"),
        QStringLiteral("pskinbag1.dll/../../x"),
        QStringLiteral("pskinbag1.dll\n"),
    };
    for (const QString& setting : settings) {
        SkinLibrary::load(setting, programFolder());
        EXPECT_FALSE(QFile::exists(QStringLiteral("skin-library-ran")))
            << "the library ran: " << setting.toStdString();
        EXPECT_EQ(SkinLibrary::loadedFile(), defaultSkin) << setting.toStdString();
        EXPECT_EQ(LoadSkinPicture(QStringLiteral("top")).size(), PageFaces::BannerSize);
        SkinLibrary::unload();
    }
}

class EverySkin : public SkinTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(EverySkin, HasEveryPictureAtItsSizeAndNothingElse)
{
    SkinLibrary::load(QStringLiteral("pskinbag%1.dll").arg(GetParam()));
    ASSERT_TRUE(SkinLibrary::isLoaded());
    for (const auto& [name, size] : skinPictureSizes()) {
        const QImage picture = LoadSkinPicture(name);
        EXPECT_EQ(picture.size(), size) << name.toStdString();
    }
    for (const char* unknown : {"", "TOP", "f_0", "f_10", "main", "pskinbag"})
        EXPECT_TRUE(LoadSkinPicture(QString::fromLatin1(unknown)).isNull()) << unknown;
}

// Brightness as the eye weighs it, averaged over the inside of a tab.
int tabBrightness(const QImage& picture, const PageFaces::SideTab& tab)
{
    return qGray(averageColour(picture, tab.rect.adjusted(4, 4, -4, -4)).rgb());
}

// The page's own tab is drawn light, joined to the card; the others in the skin's
// strong tab colour. Checked at the table's positions, so a tab drawn elsewhere fails.
TEST_P(EverySkin, DrawsTheSideTabsWhereTheTableSays)
{
    SkinLibrary::load(QStringLiteral("pskinbag%1.dll").arg(GetParam()));
    for (const PageFaces::PageFace& face : PageFaces::pageFaces()) {
        const QImage picture = LoadSkinPicture(face.pictureName.toString());
        const std::string page = face.pictureName.toString().toStdString();
        const auto own = std::find_if(face.tabs.begin(), face.tabs.end(),
                                      [&](const auto& tab) { return face.isCurrent(tab); });
        if (own == face.tabs.end())
            continue; // no tabs: the home and notice pages
        const int current = tabBrightness(picture, *own);
        EXPECT_GT(current, 190) << page;
        for (const PageFaces::SideTab& tab : face.tabs) {
            if (&tab != &*own) {
                EXPECT_LT(tabBrightness(picture, tab), current - 40) << page << " " << tab.module;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, EverySkin, ::testing::Values(1, 2, 3));

TEST_F(SkinTest, SkinsLookDifferentAndMarkTheCurrentNavigationButton)
{
    std::vector<QColor> banners;
    for (int number = 1; number <= 3; ++number) {
        SkinLibrary::load(QStringLiteral("pskinbag%1.dll").arg(number));
        const QImage banner = LoadSkinPicture(QStringLiteral("top"));
        banners.push_back(averageColour(banner, banner.rect()));
        // Home marked versus income entry marked: the bar differs over those two buttons.
        const QRect home = PageFaces::navigationButtons()[0].rect;
        const QImage homeBar = LoadSkinPicture(QStringLiteral("f_1"));
        const QImage entryBar = LoadSkinPicture(QStringLiteral("f_2"));
        EXPECT_GT(colourDistance(averageColour(homeBar, home), averageColour(entryBar, home)), 60)
            << number;
    }
    EXPECT_GT(colourDistance(banners[0], banners[1]), 100);
    EXPECT_GT(colourDistance(banners[0], banners[2]), 60);
}

TEST_F(SkinTest, DataThatIsNoJpegThrowsWithTheDecodersMessage)
{
    installInProgram(FAKESKIN_NOTJPEG, QStringLiteral("pskinbag2.dll"));
    SkinLibrary::load(QStringLiteral("pskinbag2.dll"), programFolder());
    ASSERT_TRUE(SkinLibrary::isLoaded());
    try {
        LoadSkinPicture(QStringLiteral("top"));
        FAIL() << "no error";
    } catch (const SkinPictureError& error) {
        EXPECT_STREQ(error.what(), "Not a JPEG file: starts with 0x6e 0x6f");
    }
}

TEST_F(SkinTest, ALibraryWithoutTheExportIsNoSkin)
{
    installInProgram(FAKESKIN_NOEXPORT, QStringLiteral("pskinbag2.dll"));
    SkinLibrary::load(QStringLiteral("pskinbag2.dll"), programFolder());
    EXPECT_FALSE(SkinLibrary::isLoaded());
    EXPECT_TRUE(LoadSkinPicture(QStringLiteral("top")).isNull());
}

QByteArray qtJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

TEST(DecodeJpeg, ReadsColourAndGreyPicturesAsRgb)
{
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 40, 90));
    QImage grey(17, 9, QImage::Format_Grayscale8);
    grey.fill(QColor(128, 128, 128));
    for (const QImage& original : {colour, grey}) {
        const QImage decoded = decodeJpeg(qtJpeg(original));
        ASSERT_EQ(decoded.size(), original.size());
        EXPECT_LT(colourDistance(decoded.pixelColor(5, 5), original.pixelColor(5, 5)), 12);
        // Opaque 0xffRRGGBB words, drawn as they are: a padding byte other than 0xff
        // would make Qt blend the picture.
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        for (int y = 0; y < decoded.height(); ++y) {
            const auto* words = reinterpret_cast<const quint32*>(decoded.constScanLine(y));
            for (int x = 0; x < decoded.width(); ++x)
                ASSERT_EQ(words[x] >> 24, 0xffu) << x << "," << y;
        }
    }
}

TEST(DecodeJpeg, BadDataThrowsWithTheDecodersMessage)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray(), "Empty input file"},
        {QByteArray("GIF89a"), "Not a JPEG file: starts with 0x47 0x49"},
        // A JPEG start marker and then nothing.
        {QByteArray("\xff\xd8", 2), "JPEG datastream contains no image"},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            decodeJpeg(bytes);
            ADD_FAILURE() << "no error for " << bytes.toHex().toStdString();
        } catch (const SkinPictureError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

} // namespace
