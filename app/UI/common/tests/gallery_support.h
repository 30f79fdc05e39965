#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"

namespace quillon::testing {

// One rendering of a gallery: the "globalScale" setting and the display's pixel ratio. 200 % is a
// display at twice the pixel density; 150 % is the largest UI scale setting.
struct GalleryScale {
    const char* name;
    int setting;
    double pixelRatio;
};
inline constexpr GalleryScale kGalleryScales[] = {
    {"100", 0, 1.0}, {"150", 2, 1.0}, {"200", 0, 2.0}};

// A plain text in a style, for labelling the gallery's rows.
inline QLabel* galleryText(const QString& s,
                           const TextStyle& style = Font::Font_DefaultSize_NormalWeight()) {
    auto* label = new QLabel(s);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    return label;
}

// The page's ground in the current skin's background colour.
inline void paintGalleryGround(QWidget& root) {
    root.setAutoFillBackground(true);
    QPalette palette = root.palette();
    palette.setColor(QPalette::Window, SkinMgr::Bg());
    root.setPalette(palette);
}

// The page as a display of that pixel ratio shows it.
inline QImage renderGallery(QWidget& page, double pixelRatio) {
    QImage image((QSizeF(page.size()) * pixelRatio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    page.render(&image);
    return image;
}

// "<dir>/<prefix>_skin<skin>_<scale>.png"; the folder is made when missing.
inline QString galleryFile(const QString& dir, const QString& prefix, int skin,
                           const GalleryScale& scale) {
    QDir().mkpath(dir);
    return QString("%1/%2_skin%3_%4.png").arg(dir, prefix).arg(skin).arg(scale.name);
}

}  // namespace quillon::testing
