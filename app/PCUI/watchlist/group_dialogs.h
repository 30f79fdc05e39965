#pragma once

#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLineEdit;
class QVBoxLayout;

namespace quillon {

using GroupAnswer = std::function<void(std::optional<std::string>)>;

// The name dialog of a new or renamed group. It answers the accepted name, or none when it is
// cancelled or closed by a click outside.
class NewGroupPage : public QWidget {
  public:
    static constexpr double kWidth = 360;
    static constexpr double kHeight = 160;
    static constexpr int kMaxLength = 8;

    // Shown centred in the window of `context`.
    static NewGroupPage* open(QWidget* context, const std::string& initial, GroupAnswer done);

    QLineEdit* field() const { return field_; }
    // The OK button: refuses an empty or known name with a warning and stays open; a renamed
    // group's own name closes the dialog with no change.
    void onPressOk();
    void onPressCancel();
    FloatingPanel* panel() const { return panel_; }

  private:
    NewGroupPage(const std::string& initial, GroupAnswer done);
    void answer(std::optional<std::string> name);

    QLineEdit* field_ = nullptr;
    std::string initial_;
    GroupAnswer done_;
    QPointer<FloatingPanel> panel_;
};

// The group picker: the custom groups with their counts (all but the one not to offer) and a
// row that creates a group. It answers the chosen name, or none; closed by a tap beside it, it
// says that nothing was added.
class SelectGroupPage : public QWidget {
  public:
    static constexpr double kWidth = 250;
    static constexpr double kRowHeight = 32;

    static SelectGroupPage* open(QWidget* context, std::optional<std::string> excluded,
                                 GroupAnswer done);

    // The rows' texts: name and count.
    std::vector<QString> rowTexts() const;
    void pressRow(int index);
    // The row of a group, as pressed; false when the picker does not offer it (any more).
    bool pressGroup(const std::string& name);
    void onPressNewGroup();
    FloatingPanel* panel() const { return panel_; }

  private:
    SelectGroupPage(std::optional<std::string> excluded, GroupAnswer done);
    void rebuildRows();
    double panelHeight() const;
    void answer(std::optional<std::string> name);

    std::optional<std::string> excluded_;
    GroupAnswer done_;
    std::vector<std::string> offered_;
    QVBoxLayout* rows_ = nullptr;
    QPointer<FloatingPanel> panel_;
    engine::Subscription changes_;
};

}  // namespace quillon
