#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// How a picture fills its box, as the toolkit's fits do.
enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };
enum class ImageRepeat { noRepeat, repeat, repeatX, repeatY };

struct ImageOptions {
    // Absent: scale down to fit, never up.
    std::optional<BoxFit> fit;
    std::optional<double> width;
    std::optional<double> height;
    // Tints the picture (its shape in this colour).
    std::optional<QColor> color;
    ImageRepeat repeat = ImageRepeat::noRepeat;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool smooth = true;
    // False: width and height are taken as they are, not scaled.
    bool scaleSize = true;
    // Shown instead of the picture when it cannot be loaded.
    std::function<QWidget*()> errorBuilder;
};

// The answer to a network picture's request: status and body.
using ImageDone = std::function<void(int status, std::vector<std::uint8_t> body)>;

// The destination of a picture of `source` size in `box`, as the toolkit fits and aligns it.
QRectF fittedImageRect(QSizeF source, const QRectF& box, std::optional<BoxFit> fit,
                       Qt::Alignment alignment);

// A picture whose given width and height are scaled; with one of them given the other follows
// the picture's proportions, with neither the picture's own size.
class MyImage : public QWidget {
  public:
    // A picture of the application's bundle: the image pack, else a Qt resource of that name.
    static MyImage* asset(std::string_view name, ImageOptions options = {});
    // A picture decoded from bytes (as a rule bytes of the image pack).
    static MyImage* memory(std::span<const std::uint8_t> bytes, ImageOptions options = {});
    // A picture loaded from an address through the window's HTTP port.
    static MyImage* network(const std::string& url, ImageOptions options = {});
    // A picture of `width` (scaled), fitted whole and drawn without smoothing.
    static MyImage* image(QPixmap picture, double width);

    // Asks for a network picture through the window's HTTP port; `done` is not called after a
    // transport failure (the client reports it). False, and nothing asked, without the port.
    // `showTip` false: a transport failure raises no network reminder.
    static bool fetch(const std::string& url, ImageDone done, bool showTip = true);
    static bool canFetch();

    const QPixmap& picture() const { return picture_; }
    void setPicture(QPixmap picture);
    std::optional<double> imageWidth() const { return width_; }
    std::optional<double> imageHeight() const { return height_; }
    const ImageOptions& options() const { return options_; }
    // The error control when the picture failed, else null.
    QWidget* errorWidget() const { return error_; }
    // Replaces the picture by the error control (or an empty box).
    void showError();

    QSize sizeHint() const override;

  protected:
    explicit MyImage(ImageOptions options);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    ImageOptions options_;
    std::optional<double> width_;
    std::optional<double> height_;
    QPixmap picture_;
    QPointer<QWidget> error_;
};

// Loads a network picture through the disk cache `folder` below the writable directory: from
// its cache file at once when it is there, else fetched through the window's HTTP port, stored
// and handed over. `done` gets an empty picture when the answer is no picture, nothing after a
// transport failure, and is never called once `context` has gone.
void loadCachedPicture(const std::string& url, const QString& folder, QObject* context,
                       std::function<void(QPixmap)> done, bool showTip = true);

// The address of a flag picture on the configured image host ("FlagImageHost"): a path, or an
// address on the built-in flag host, moves there; the country's name is percent-encoded.
std::string flagPictureAddress(const QString& flagUrl);

// A network picture kept in a disk cache below the writable directory ("imageCache"): shown
// from the cache when it is there, else fetched, shown and stored. The placeholder shows while
// it loads, and when it fails without an error control.
class MyCachedNetworkImage : public MyImage {
  public:
    struct Options {
        std::optional<BoxFit> fit;
        std::optional<double> width;
        std::optional<double> height;
        std::function<QWidget*()> placeholder;
        std::function<QWidget*()> errorWidget;
        // The cache folder below the writable directory.
        QString cacheManager = QStringLiteral("imageCache");
    };
    MyCachedNetworkImage(std::string url, Options options, QWidget* parent = nullptr);

    const std::string& url() const { return url_; }
    // The cache file of an address: the hex SHA-1 of the address in `folder`, so no part of an
    // address from the network ever names a path. Empty without a writable directory.
    static QString cacheFile(const QString& folder, const std::string& url);
    QWidget* placeholderWidget() const { return placeholder_; }

  private:
    void loaded(QPixmap picture);
    std::string url_;
    std::function<QWidget*()> placeholderBuilder_;
    QPointer<QWidget> placeholder_;
};

}  // namespace quillon
