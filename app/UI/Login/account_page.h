#pragma once

#include <QPoint>
#include <QWidget>
#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QVBoxLayout;

namespace quillon {

// The remembered accounts under the login pages' account field: a tap on a row posts
// "selectAccount" with that account and closes the list; a row's close glyph forgets the
// account ("accountList") and the list closes once it is empty.
class AccountPage : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kWidth = 200;
    static constexpr double kRowHeight = 32;

    explicit AccountPage(QWidget* parent = nullptr);

    // A new list in the window of `context`, its top-left corner at a point of that window.
    static AccountPage* open(QWidget* context, QPoint windowPoint);

    const std::vector<std::string>& accounts() const { return _accounts; }
    // The row widgets, in order.
    std::vector<QWidget*> rowWidgets() const;

    void onSelect(const std::string& account);
    void onDelete(const std::string& account);

  protected:
    void rebuild() override;

  private:
    std::vector<std::string> _accounts;
    QWidget* _rows = nullptr;
    QVBoxLayout* _rowLayout = nullptr;
};

}  // namespace quillon
