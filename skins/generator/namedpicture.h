#pragma once

#include <QImage>
#include <QString>

#include <vector>

// A drawn picture and the name it is stored under.
struct NamedPicture
{
    QString name;
    QImage image;
};

using PictureSet = std::vector<NamedPicture>;
