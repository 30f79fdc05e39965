#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "app/PCUI/chart/popups/chart_menu_ports.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/singleton.h"

class QLineEdit;
class QVBoxLayout;

namespace quillon {

class KLineParse;

// Whether applying a saved style also applies its period: one choice for every apply dialog of
// the window, kept while the window lives. Off at start, so that a style changes a chart's look
// and leaves its period alone until the user asks for more.
class ChartApplyStyleMemory : public engine::Singleton<ChartApplyStyleMemory> {
  public:
    bool bApplyTimeType = false;
};

// Stores the style of a chart under a name the user types, and lists the stored styles with a
// delete icon each. Shown as a modal dialog; Cancel closes it, OK saves and closes.
class ChartSaveStylePanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 360;
    static constexpr double kHeight = 430;
    static constexpr int kMaxNameLength = 10;

    // Opens the dialog for the chart over the window that holds `context`.
    static void open(KLineParse& chart, QWidget* context);

    ChartSaveStylePanel(KLineParse& chart, std::function<void()> close, QWidget* parent = nullptr);
    ~ChartSaveStylePanel() override;

    // Checks the typed name and, when it is new, stores the chart's style under it and closes.
    void onOk();
    void onCancel();
    void rebuild() override;

    QLineEdit* nameInput() const { return nameInput_; }
    QWidget* okButton() const { return ok_; }
    QWidget* cancelButton() const { return cancel_; }
    // The rows of the stored styles, in list order; none while the empty-list block shows.
    const std::vector<QWidget*>& styleRows() const { return rows_; }
    const std::vector<QWidget*>& deleteIcons() const { return deleteIcons_; }
    QWidget* emptyBlock() const { return empty_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    void refreshList();
    void deleteStyle(std::size_t i);

    KLineParse& chart_;
    std::function<void()> close_;
    QPointer<QWidget> body_;
    QLineEdit* nameInput_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* ok_ = nullptr;
    QWidget* cancel_ = nullptr;
    QWidget* empty_ = nullptr;
    std::vector<QWidget*> rows_;
    std::vector<QWidget*> deleteIcons_;
};

// Lists the stored styles; a tap on one applies it to the chart (with its period while the
// switch is on) and closes. Styles can be deleted one by one or all at once.
class ChartApplyStylePanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 360;
    static constexpr double kHeight = 430;

    static void open(KLineParse& chart, QWidget* context);

    ChartApplyStylePanel(KLineParse& chart, std::function<void()> close, QWidget* parent = nullptr);
    ~ChartApplyStylePanel() override;

    // Applies the stored style at `i` to the chart, closes and says so.
    void applyStyle(std::size_t i);
    void switchApplyTime();
    void deleteAll();
    void onCancel();
    void rebuild() override;

    QWidget* periodSwitch() const { return switch_; }
    QWidget* deleteAllButton() const { return deleteAll_; }
    QWidget* cancelButton() const { return cancel_; }
    const std::vector<QWidget*>& styleRows() const { return rows_; }
    const std::vector<QWidget*>& deleteIcons() const { return deleteIcons_; }
    QWidget* emptyBlock() const { return empty_; }

  private:
    class PeriodSwitch;
    void build();
    void refreshList();
    void deleteStyle(std::size_t i);

    KLineParse& chart_;
    std::function<void()> close_;
    QPointer<QWidget> body_;
    QWidget* switch_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* deleteAll_ = nullptr;
    QWidget* cancel_ = nullptr;
    QWidget* empty_ = nullptr;
    std::vector<QWidget*> rows_;
    std::vector<QWidget*> deleteIcons_;
};

// The chart menu's style rows open these dialogs over the window that holds the context.
class WindowChartStyleDialogs final : public ChartStyleDialogs {
  public:
    void openSaveStyle(KLineParse& chart, QWidget* context) override;
    void openApplyStyle(KLineParse& chart, QWidget* context) override;
};

}  // namespace quillon
