#pragma once

#include <QColor>
#include <QLineEdit>
#include <QMarginsF>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "app/UI/common/controls/my_controls.h"

namespace quillon {

// The toolkit's colour scheme roles.
struct ColorScheme {
    bool dark = false;
    QColor primary, primaryVariant, secondary, secondaryVariant, background, surface, error;
    QColor onPrimary, onSecondary, onSurface, onBackground, onError;
    bool operator==(const ColorScheme&) const = default;
};

// The application theme of a skin and its Qt form.
struct ThemeData {
    bool dark = false;
    QString fontFamily;
    QColor primaryColor, backgroundColor, canvasColor, cardColor;
    ColorScheme colorScheme;
    // Selected text, and the cursor and selection handles.
    QColor textSelectionColor, cursorColor, selectionHandleColor;
    MyTextStyle buttonTextStyle;
    double buttonMinWidth = 30;

    // The palette a root view applies to its widgets.
    QPalette palette() const;
};

struct SingleBgOptions {
    bool bShowTitleLine = true;
    // The skin's panel colour when absent.
    std::optional<QColor> color;
    // Not scaled.
    double fRadius = 4.0;
    std::optional<double> height;
    bool isBigShadow = true;
    QString title;
    QMarginsF titlePadding{20, 12, 20, 12};
    QWidget* titleWidget = nullptr;
    std::optional<double> width;
};

struct SearchInputOptions {
    bool autofocus = true;
    // The hint; the localised "codeNameJianpin" when absent.
    std::optional<QString> text;
};

// The common one-line search field in its frame. The field is the text controller: owners read
// and set its text through field().
class SearchInput : public MyContainer {
  public:
    static constexpr int kMaxLength = 20;
    static constexpr char32_t kSearchGlyph = 0xE5B1;

    SearchInput(std::function<void(const QString&)> onChanged, SearchInputOptions options,
                QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<QLineEdit> field_;
    bool autofocus_;
};

// The theme of a skin, the framed panel of the pop-ups, the common search field and the
// tooltip look.
class BaseControl {
  public:
    // Skin 1 is dark; every other index is light.
    static ThemeData getThemeData(int skinIndex);
    // The child framed (and titled, when a title is given) as the pop-up panels are.
    static MyContainer* singleBg(QWidget* child, SingleBgOptions options = {});
    static SearchInput* singleSearchInput(std::function<void(const QString&)> onChanged,
                                          SearchInputOptions options = {});
    // The child in the common tooltip look.
    static QWidget* toolTip(QWidget* child);
    // A text field drawn on its box: no fill of its own, the skin's text and hint colours.
    static QPalette inputPalette(QPalette palette);
};

}  // namespace quillon
