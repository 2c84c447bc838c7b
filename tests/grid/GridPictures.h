#pragma once
// Pictures the grid tests keep under <build>/tests/grid/pictures for people
// to look at (the folder is created on first use).

#include <QDir>
#include <QImage>
#include <QString>

namespace gridtest {

// <build>/tests/grid/pictures (GridPictures.cpp).
QString GridPicturesFolder();

inline QString PictureFile(const QString& Name) {
  const QString folder = GridPicturesFolder();
  QDir().mkpath(folder);
  return folder + u'/' + Name + QStringLiteral(".png");
}

inline bool KeepPicture(const QImage& Image, const QString& Name) { return Image.save(PictureFile(Name), "PNG"); }

}  // namespace gridtest
