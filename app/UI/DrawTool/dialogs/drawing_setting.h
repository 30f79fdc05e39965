#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "app/UI/DrawTool/drawing_type.h"
#include "app/UI/common/popups/popup_panel.h"

class QLabel;

namespace quillon {

class DrawToolBase;
class DrawToolLevels;
class DrawToolManager;
class FilteredLineEdit;
class RoundCheckBox;
class SelectColorButton;

// The level settings of a Fibonacci retracement or a percentage drawing: levels on and off,
// their colours (and, for the retracement, their ratios), the two anchor prices and a reset.
// Every edit goes to the drawing at once as one undo step. The drawing is found again by its id
// on every use, so a drawing replaced or deleted meanwhile is never touched.
class DrawingLevelsSetting : public QWidget {
  public:
    static constexpr double kWidth = 344;
    static constexpr double kRowHeight = 32;
    // At least this many levels stay on.
    static constexpr int kMinShown = 2;

    ~DrawingLevelsSetting() override;

    // The drawing, none when it has gone.
    DrawToolLevels* drawing() const;
    DrawToolManager& manager() const { return manager_; }
    bool ratiosEditable() const { return ratiosEditable_; }

    void onCheck(std::size_t level, bool on);
    void onColor(std::size_t level, QColor color, int index);
    void onValueEdited(std::size_t level, const QString& text);
    void onPriceEdited(std::size_t anchor, const QString& text);
    void onReset();
    // Checks the fields and writes them to the drawing; false (with a warning) when a field is
    // empty, and the dialog stays open.
    bool onOk();
    // Stores the levels' shown flags and colours as the start of the next drawing of the kind
    // and marks the drawing modified.
    void storeLevels();

    RoundCheckBox* checkBox(std::size_t level) const { return checks_.at(level); }
    SelectColorButton* colorButton(std::size_t level) const { return colors_.at(level); }
    // The ratio field (retracement) or the ratio text (percentage).
    FilteredLineEdit* valueField(std::size_t level) const { return values_.at(level); }
    QLabel* valueLabel(std::size_t level) const { return valueLabels_.at(level); }
    FilteredLineEdit* priceField(std::size_t anchor) const { return prices_.at(anchor); }
    QWidget* resetButton() const { return reset_; }
    QWidget* okButton() const { return ok_; }
    QWidget* cancelButton() const { return cancel_; }
    std::size_t levelCount() const { return checks_.size(); }

  protected:
    DrawingLevelsSetting(DrawToolManager& manager, DrawToolLevels& drawing, const QString& title,
                         bool ratiosEditable, PopupPanel* route);

  private:
    void buildLevels();
    void fillFields();
    void undoStep();
    void close();

    DrawToolManager& manager_;
    std::int64_t id_;
    DrawingType type_;
    bool ratiosEditable_;
    PopupPanel* route_;
    bool stored_ = false;
    QWidget* grid_ = nullptr;
    std::vector<RoundCheckBox*> checks_;
    std::vector<SelectColorButton*> colors_;
    std::vector<FilteredLineEdit*> values_;
    std::vector<QLabel*> valueLabels_;
    std::vector<FilteredLineEdit*> prices_;
    QWidget* reset_ = nullptr;
    QWidget* ok_ = nullptr;
    QWidget* cancel_ = nullptr;
};

class DrawingFibRetracementSetting final : public DrawingLevelsSetting {
  public:
    static constexpr const char* kObjectName = "DrawingFibRetracementSetting";
    DrawingFibRetracementSetting(DrawToolManager& manager, DrawToolLevels& drawing,
                                 PopupPanel* route);
};

class DrawingPercentageSetting final : public DrawingLevelsSetting {
  public:
    static constexpr const char* kObjectName = "DrawingPercentageSetting";
    DrawingPercentageSetting(DrawToolManager& manager, DrawToolLevels& drawing, PopupPanel* route);
};

// The modal route of the level settings of one drawing; its content follows the kind of the
// manager's selected drawing and is empty for any other kind.
class DrawingSetting : public PopupPanel {
  public:
    DrawingSetting(DrawToolManager& manager, DrawToolBase& drawing);

    QWidget* singleContainer(QWidget* context) override;
    bool didPop(const QVariant& result) override;
    DrawingLevelsSetting* body() const { return body_; }

  private:
    DrawToolManager& manager_;
    std::int64_t id_;
    QPointer<DrawingLevelsSetting> body_;
};

// Pushes the level settings of the drawing on the route stack of context's window.
void openDrawingSetting(QWidget* context, DrawToolManager& manager, DrawToolBase& drawing);

}  // namespace quillon
