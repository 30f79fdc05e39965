#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/account/area_data.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLineEdit;
class QVBoxLayout;

namespace quillon {

// The area picker: a search box over the list of areas. A pick posts "areaChange" with the
// AreaItem as data and closes the picker; every page of the window that shows an area takes
// it. Opened on an empty list, the picker starts the list's download and fills in when it
// arrives.
class AreaPage : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kWidth = 180;
    static constexpr double kHeight = 270;

    explicit AreaPage(QWidget* parent = nullptr);

    // A new picker in the window of `context`, its top-left corner at a point of that window.
    static AreaPage* open(QWidget* context, QPoint windowPoint);

    const std::string& strSearch() const { return _strSearch; }
    const std::vector<AreaItem>& vtFilter() const { return _vtFilter; }
    // The rows shown: the filtered list while searching, else the whole list.
    const std::vector<AreaItem>& rows() const;
    QLineEdit* searchField() const { return _search; }
    // The row widgets, in order.
    std::vector<QWidget*> rowWidgets() const;

    void onTextFieldChange(const QString& text);
    void onPress(const AreaItem& area);

  private:
    void build();
    void rebuildRows();

    std::string _strSearch;
    std::vector<AreaItem> _vtFilter;
    QLineEdit* _search = nullptr;
    QWidget* _rows = nullptr;
    QVBoxLayout* _rowLayout = nullptr;
};

}  // namespace quillon
