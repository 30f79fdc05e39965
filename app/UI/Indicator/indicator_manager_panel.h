#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "engine/async/stream.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

class IndicatorCatalogue;
class IndicatorManager;
class MyExpansionPanelList;

// The first tab of the indicator page: the search field and the three collapsible groups on
// the left, the selected indicator's parameters (the embedded settings page) or explanation
// on the right, and the bottom bar with the note, global apply, reset and add.
class IndicatorManagerPanel : public QWidget {
  public:
    static constexpr const char* kObjectName = "IndicatorManagerPanel";
    // `popTag`: the panel's opening transition has completed, so the group list is built.
    IndicatorManagerPanel(IndicatorManager* manager, bool popTag, QWidget* parent = nullptr);
    ~IndicatorManagerPanel() override;

    IndicatorCatalogue& catalogue() { return *catalogue_; }
    QLineEdit* searchField() const;
    // The entry of a type as shown now; null when it is not shown.
    QWidget* entry(IndicatorType type) const;
    QWidget* addIcon(IndicatorType type) const;
    QWidget* groupHeading(IndicatorUIType group) const;
    QWidget* addButton() const { return addButton_; }
    QWidget* resetButton() const { return resetButton_; }
    QWidget* segment(int index) const { return segments_[static_cast<std::size_t>(index)]; }
    // The right area's content: the embedded settings page, the explanation or the no-data view.
    QWidget* rightContent() const { return right_; }
    int segmentIndex() const { return segment_; }
    bool collapsed(IndicatorUIType group) const;

    void onSearchText(const QString& text);
    void onSelect(IndicatorType type);
    void onToggleGroup(IndicatorUIType group);
    void onSelectSegment(int index);
    void onPressReset();

    // The press that starts a drag must last this long.
    static constexpr int kDelayDragMs = 180;
    // The entry being dragged, while a drag is on.
    std::optional<IndicatorType> dragging() const { return dragging_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuildGroups();
    void rebuildRight();

    std::unique_ptr<IndicatorCatalogue> catalogue_;
    bool popTag_;
    QWidget* search_ = nullptr;
    QScrollArea* groupScroll_ = nullptr;
    QWidget* groups_ = nullptr;
    MyExpansionPanelList* groupList_ = nullptr;
    // The groups the list shows, in its order.
    std::vector<IndicatorUIType> shownGroups_;
    QVBoxLayout* rightColumn_ = nullptr;
    QWidget* right_ = nullptr;
    QWidget* limitTip_ = nullptr;
    std::vector<QWidget*> segments_;
    QWidget* addButton_ = nullptr;
    QWidget* resetButton_ = nullptr;
    QWidget* globalApply_ = nullptr;
    int segment_ = 0;
    std::map<IndicatorUIType, bool> collapsed_;
    // The pressed entry and the press's time stamp; a drag once it lasted long enough.
    std::optional<IndicatorType> pressed_;
    std::uint64_t pressedAt_ = 0;
    std::optional<IndicatorType> dragging_;
    std::map<IndicatorType, QPointer<QWidget>> entries_;
    std::map<IndicatorType, QPointer<QWidget>> addIcons_;
    std::map<IndicatorUIType, QPointer<QWidget>> headings_;
    engine::Subscription panelObserver_;
};

}  // namespace quillon
