/*
 * Shows futures or option contracts in a table with a search box beneath it; which kind is fixed
 * at construction. Each change of the search text runs the search again over the contract map and
 * rebuilds all the rows. An update of a single contract rewrites its row in place, found by code,
 * and leaves the others alone. Tapping a row requests that contract's information, and contract
 * updates reach the table through a topic.
 */
#include "app/PCUI/trading/futures_inquire/futu_contract_panel.h"

#include <QApplication>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>
#include <map>

#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

// The position of an entry is its column number, and the model reads the cell texts by that same
// number.
struct Column {
    const char* titleKey;
    double width;
};
// The order must match the cells that ContractInquiry::makeRow() produces. Too many entries fail
// to compile, but a missing one leaves a null titleKey at the end, from which keysOf() cannot
// build a string.
constexpr std::array<Column, ContractInquiry::kFuturesColumns> kFutures{{
    {"BusinessInfoTitle_0_0", 90},
    {"quoteName", 150},
    {"futures_tips_110", 105},
    {"futures_tips_111", 105},
    {"futures_tips_102", 105},
    {"futures_tips_103", 105},
    {"futures_tips_104", 105},
    {"futures_tips_105", 105},
    {"futures_tips_106", 105},
    {"futures_tips_107", 105},
    {"futures_tips_108", 105},
    {"futures_tips_109", 105},
}};
constexpr std::array<Column, ContractInquiry::kOptionColumns> kOptions{{
    {"BusinessInfoTitle_0_0", 120},
    {"quoteName", 150},
    {"futures_tips_110", 105},
    {"futures_tips_111", 105},
    {"futures_tips_138", 105},
    {"futures_tips_139", 105},
    {"futures_tips_144", 105},
    {"futures_tips_104", 105},
    {"futures_tips_105", 105},
    {"futures_tips_106", 105},
    {"futures_tips_107", 105},
    {"futures_tips_108", 105},
    {"futures_tips_109", 105},
    {"futures_tips_140", 105},
    {"futures_tips_141", 105},
    {"futures_tips_142", 105},
    {"futures_tips_143", 105},
}};
// Counted from 0, this is the last of the 17 option columns. Inserting or moving columns in
// kOptions means changing it as well.
constexpr std::size_t kOptionTypeColumn = 16;

template <std::size_t N>
std::vector<std::string> keysOf(const std::array<Column, N>& columns) {
    std::vector<std::string> keys;
    for (const Column& c : columns)
        keys.emplace_back(c.titleKey);
    return keys;
}
template <std::size_t N>
std::vector<double> widthsOf(const std::array<Column, N>& columns) {
    std::vector<double> widths;
    for (const Column& c : columns)
        widths.push_back(c.width);
    return widths;
}

// Returns the manager's own map and not a copy, so each call sees the contracts as they are at
// that moment.
const std::map<std::string, FContractData>& contractsOf(bool isOption) {
    const FuturesContracts& c = FuturesContracts::GetInstance();
    return isOption ? c.optionContracts : c.futuContracts;
}

}  // namespace

// Holds the rows now on show plus an index from code to row number. The two must change together,
// since refresh() uses the stored number without checking it against rows.
class FutuContractPanel::Model final : public TradingTableModel {
  public:
    Model(bool isOption, QObject* parent)
        : TradingTableModel(isOption ? keysOf(kOptions) : keysOf(kFutures), parent),
          isOption_(isOption) {}
    // A flat table: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
        const auto& texts = rows[static_cast<std::size_t>(index.row())].texts;
        const auto column = static_cast<std::size_t>(index.column());
        // A row with fewer texts than there are columns shows blank cells instead of reading past
        // its end.
        if (column >= texts.size()) return {};
        // This option cell holds a text key, which is looked up when the cell is drawn. The "--"
        // mark is not a key and is shown as it stands.
        if (isOption_ && column == kOptionTypeColumn && texts[column] != "--")
            return NScrollControl::text(texts[column]);
        return QString::fromStdString(texts[column]);
    }
    // Everything changes between the begin and end calls, so views drop their old indexes and read
    // the new rows. The index is rebuilt from nothing because a search can move or remove any
    // code.
    void reset(std::vector<ContractInquiryRow> next) {
        beginResetModel();
        rows = std::move(next);
        rowOfCode.clear();
        for (std::size_t i = 0; i < rows.size(); ++i)
            rowOfCode[rows[i].code] = static_cast<int>(i);
        endResetModel();
    }
    // Rewrites the row of this code, wherever the last search put it.
    void refresh(const std::string& code, const FContractData& contract) {
        const auto it = rowOfCode.find(code);
        // The code is not among the rows of the current search, so there is nothing to redraw.
        if (it == rowOfCode.end()) return;
        rows[static_cast<std::size_t>(it->second)] = ContractInquiry::makeRow(contract, isOption_);
        // The signal covers the whole row, as any of its cells may have changed. The search is not
        // run again, so the row keeps its place.
        Q_EMIT dataChanged(index(it->second, 0), index(it->second, columnCount() - 1));
    }

    std::vector<ContractInquiryRow> rows;
    std::map<std::string, int> rowOfCode;

  private:
    bool isOption_;
};

FutuContractPanel::FutuContractPanel(bool isOption, QWidget* parent)
    : NScrollControl(parent), isOption_(isOption), model_(new Model(isOption, this)) {
    setObjectName(isOption ? "futuOptionContractPanel" : "futuContractPanel");
    if (isOption)
        initControl(keysOf(kOptions), widthsOf(kOptions));
    else
        initControl(keysOf(kFutures), widthsOf(kFutures));
    setModel(model_);
    // The code stays in sight while the rates scroll sideways.
    freezeFirstColumn();
    // A search that finds no contract shows the header alone: these are not orders.
    dropPlaceholder();
    search_ = new QLineEdit(this);
    search_->setObjectName("futuContractSearch");
    search_->setPlaceholderText(NScrollControl::text("codeNameJianpin"));
    search_->setFixedHeight(UiScale::px(30));
    search_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), search_));
    search_->setStyleSheet(
        QString("QLineEdit{border:1px solid %1;border-radius:4px;color:%2;"
                "background:transparent;padding:0 6px;}")
            .arg(SkinMgr::Line().name(QColor::HexArgb), SkinMgr::Font().name(QColor::HexArgb)));
    // Unlike textEdited, textChanged also fires when code sets the text, so the rows follow in
    // both cases.
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { onTextFieldChange(text); });
    // This is the layout of the base control; the search box goes below what it already holds.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        column->addSpacing(UiScale::px(10));
        column->addWidget(search_);
    }
    observers_.push_back(observe(topics::kUpdateFContract, this,
                                 [this](const std::string& code) { onContract(code); }));
    // This topic names no contract, so the whole table is rebuilt with the text now in the box,
    // which keeps the user's search.
    observers_.push_back(
        observe(topics::kRefreshRTrade, this, [this] { onTextFieldChange(search_->text()); }));
    // The signal comes only on a change, so the first fill is made by hand with an empty search.
    onTextFieldChange({});
}

// The search picks the contracts that match and rows() turns them into cells. Both get the same
// map and the same typed text.
void FutuContractPanel::onTextFieldChange(const QString& text) {
    const std::string typed = text.toStdString();
    const auto& contracts = contractsOf(isOption_);
    model_->reset(ContractInquiry::rows(
        contracts, ContractInquiry::search(contracts, typed, isOption_), typed, isOption_));
}

int FutuContractPanel::rowCount() const {
    return model_->rowCount();
}

// Null for a row outside the table, such as -1. Otherwise it points into the model's rows, so it
// must not be kept past the next search or refresh, which replaces them.
const ContractInquiryRow* FutuContractPanel::rowAt(int row) const {
    if (row < 0 || row >= model_->rowCount()) return nullptr;
    return &model_->rows[static_cast<std::size_t>(row)];
}

void FutuContractPanel::onRowTap(int row) {
    const ContractInquiryRow* record = rowAt(row);
    if (!record) return;
    // The code, read now: the rows may be rebuilt before the rates come.
    const std::string code = record->code;
    if (isOption_)
        FuturesExerciseManager::GetInstance().sendContractInfo(code);
    else
        ContractInquiry::sendContractInfo(code);
    // Takes the keyboard focus from whichever widget has it, so typing no longer goes to the
    // search box after a tap.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
}

void FutuContractPanel::onContract(const std::string& code) {
    const auto& contracts = contractsOf(isOption_);
    // A code of the other kind, such as an option's code in the futures table, is normally not in
    // this map and is ignored.
    const auto it = contracts.find(code);
    if (it != contracts.end()) model_->refresh(code, it->second);
}

}  // namespace quillon
