/*
 * Builds the (name, logical size) lists that the picture tests walk: one for the pictures asked of
 * a skin library, and one for the pictures kept with the program. Skin names and sizes come from
 * the PageFaces table, so the tests follow it.
 */
#pragma once

#include "pagefaces.h"
#include "storedpictures.h"

#include <QSize>
#include <QString>

#include <utility>
#include <vector>

// Every picture the program asks a skin for, with its logical size.
inline std::vector<std::pair<QString, QSize>> skinPictureSizes()
{
    std::vector<std::pair<QString, QSize>> pictures{
        {QStringLiteral("top"), PageFaces::BannerSize},
        {QStringLiteral("bottom"), PageFaces::StatusStripSize},
    };
    // Bar pictures f_1 through f_9, each at the navigation bar's size.
    for (int marked = 1; marked <= 9; ++marked)
        pictures.emplace_back(QStringLiteral("f_%1").arg(marked), PageFaces::NavigationBarSize);
    // Read from the table itself, so a face added there is checked without changing this list.
    for (const PageFaces::PageFace& face : PageFaces::pageFaces())
        pictures.emplace_back(face.pictureName.toString(), face.size);
    return pictures;
}

// The pictures kept with the program, with their logical sizes.
inline std::vector<std::pair<QString, QSize>> storedPictureSizes()
{
    // The sizes here are written out as numbers, not read from the program.
    return {
        {StoredPictures::loginBackground(), QSize(471, 265)},
        {StoredPictures::starLevel(1), QSize(249, 184)},
        {StoredPictures::starLevel(3), QSize(249, 184)},
        {StoredPictures::starLevel(5), QSize(249, 184)},
        {StoredPictures::blankDecoration(), QSize(49, 25)},
        {StoredPictures::skinPreview(1), QSize(245, 160)},
        {StoredPictures::skinPreview(2), QSize(245, 160)},
        {StoredPictures::skinPreview(6), QSize(245, 160)},
        {StoredPictures::notice(), QSize(998, 538)},
    };
}
