#include "app/PCUI/home/add_stock_panel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"

namespace quillon {

AddStockPanel::AddStockPanel(AddStockPanelType panelType, const std::string& searchText,
                             std::function<void(StockInfo*)> onPress)
    : BasePageState(this), panelType_(panelType), onPress_(std::move(onPress)) {
    setObjectName("addStockPanel");
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(8));
    search_ = new QLineEdit(body);
    search_->setObjectName("addStockSearch");
    search_->setPlaceholderText(QStringLiteral("代码/名称/拼音"));
    search_->setFont(Font::Font_DefaultSize_NormalWeight().font());
    search_->installEventFilter(this);
    column->addWidget(search_);
    list_ = new QListWidget(body);
    list_->setObjectName("addStockResults");
    list_->setFont(Font::Font_DefaultSize_NormalWeight().font());
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListWidget{background:transparent;color:%1}"
                                        "QListWidget::item:selected{background:%2}")
                             .arg(SkinMgr::Font().name(), SkinMgr::PrimaryBg().name()));
    column->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { onSearchText(); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pickRow(list_->row(item)); });
    initTopToBottomAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createAnimation(
        singleBg(body, {.height = kHeight, .title = S().addStock(), .width = kWidth})));
    // The ordinary panel goes once an instrument is opened, by it or by anyone else.
    addNotify(topics::kOpenStockInfo, [this] {
        if (panelType_ == AddStockPanelType::addStock) hide();
    });
    initState();
    setSearchText(searchText);
}

AddStockPanel::~AddStockPanel() {
    post(topics::kHideAddStock);
}

std::string AddStockPanel::keywordOf(const std::string& text) {
    return QString::fromStdString(text).trimmed().toUpper().toStdString();
}

void AddStockPanel::setSearchText(const std::string& text) {
    search_->setText(QString::fromStdString(text));
    search_->setFocus(Qt::OtherFocusReason);
    search_->end(false);
}

void AddStockPanel::onSearchText() {
    const std::string keyword = keywordOf(search_->text().toStdString());
    results_.clear();
    list_->clear();
    if (keyword.empty()) return;
    if (StockData* stocks = engine::Engine::requireCurrent().findSingleton<StockData>())
        stocks->sortList(results_, keyword);
    if (results_.size() > kMaxRows) results_.resize(kMaxRows);
    for (const StockInfo* stock : results_)
        list_->addItem(QString::fromStdString(stock->strCode) + "    " +
                       QString::fromStdString(stock->strName) + "    " +
                       QString::fromStdString(stock->strMarket));
    if (!results_.empty()) list_->setCurrentRow(0);
}

void AddStockPanel::pickRow(int row) {
    if (row < 0) row = list_->currentRow() < 0 ? 0 : list_->currentRow();
    if (row >= static_cast<int>(results_.size())) return;
    StockInfo* stock = results_[static_cast<std::size_t>(row)];
    if (onPress_) {
        onPress_(stock);
        hide();
        return;
    }
    post(topics::kOpenStockInfo, stock);
}

void AddStockPanel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    search_->setFocus(Qt::OtherFocusReason);
}

bool AddStockPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = list_->currentRow();
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                pickRow(-1);
                return true;
            case Qt::Key_Down:
                list_->setCurrentRow(std::min(row + 1, list_->count() - 1));
                return true;
            case Qt::Key_Up:
                list_->setCurrentRow(std::max(row - 1, 0));
                return true;
            case Qt::Key_Escape:
                hide();
                return true;
            default:
                break;
        }
    }
    return BasePopupPanel::eventFilter(watched, event);
}

}  // namespace quillon
