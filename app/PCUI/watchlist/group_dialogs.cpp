/*
 * Holds two small floating dialogs, one that asks for a group name and one that picks an existing
 * group. Each is opened by a static call that wraps the page in a FloatingPanel and takes a
 * callback for the result. The callback gets a name on success and nullopt on cancel or a click
 * outside, and it is given up after its first use, so later answers go nowhere. The picker follows
 * the stored groups while it is open and can open the name dialog on top of itself.
 */
#include "app/PCUI/watchlist/group_dialogs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/favorites/favorites_data.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

ClickText* button(const QString& text, QColor fg, QColor bg, std::function<void()> onClick,
                  QWidget* parent) {
    auto* b = new ClickText(text, Font::Font_DefaultSize_NormalWeight().font(), fg,
                            std::move(onClick), parent, Qt::AlignCenter);
    b->setBackground(bg, 4);
    b->setFixedSize(UiScale::px(78), UiScale::px(38));
    return b;
}

}  // namespace

NewGroupPage::NewGroupPage(const std::string& initial, GroupAnswer done)
    : initial_(initial), done_(std::move(done)) {
    setObjectName("newGroupPage");
    const S texts;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(20), UiScale::px(16), UiScale::px(20), UiScale::px(16));
    column->setSpacing(UiScale::px(10));
    auto* prompt =
        new ClickText(texts.enterGroupName(), Font::Font_DefaultSize_NormalWeight().font(),
                      SkinMgr::Font(), {}, this);
    column->addWidget(prompt);
    field_ = new QLineEdit(this);
    field_->setObjectName("groupNameField");
    field_->setMaxLength(kMaxLength);
    field_->setPlaceholderText(S().groupNameHint());
    field_->setText(QString::fromStdString(initial));
    field_->setFixedHeight(UiScale::px(36));
    QObject::connect(field_, &QLineEdit::returnPressed, this, [this] { onPressOk(); });
    column->addWidget(field_);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button(
        texts.cancel(), SkinMgr::Font(), SkinMgr::MinorBg(), [this] { onPressCancel(); }, this));
    buttons->addWidget(button(
        texts.ok(), Qt::white, SkinMgr::Orange(), [this] { onPressOk(); }, this));
    column->addLayout(buttons);
}

// The constructor leaves panel_ null; it is set here, after the panel has been made around the
// page. The code that closes or resizes the panel therefore checks it first.
NewGroupPage* NewGroupPage::open(QWidget* context, const std::string& initial, GroupAnswer done) {
    auto* page = new NewGroupPage(initial, std::move(done));
    auto* panel = new FloatingPanel(page, kWidth, kHeight);
    page->panel_ = panel;
    // A click outside answers none.
    panel->setOnGone([page] { page->answer(std::nullopt); });
    panel->showCentred(context);
    page->field_->setFocus();
    return page;
}

// Takes the callback out of done_ before calling it and leaves done_ null afterwards. If closing
// the panel after a choice leads to the handler set in open(), its nullopt finds no callback and
// the first answer stands.
void NewGroupPage::answer(std::optional<std::string> name) {
    if (auto done = std::move(done_)) done(std::move(name));
    done_ = nullptr;
}

// An empty or taken name brings a warning and leaves the dialog open with the text still in the
// field, so the user can correct it.
void NewGroupPage::onPressOk() {
    const std::string name = field_->text().toStdString();
    if (name.empty()) {
        GlobalDialogs::ShowWarning(S().groupNameEmpty().toStdString());
        return;
    }
    // A rename that keeps the group's own name changes nothing.
    if (!initial_.empty() && name == initial_) {
        onPressCancel();
        return;
    }
    if (FavoritesData::GetInstance().isGroupExist(name)) {
        GlobalDialogs::ShowWarning(S().groupNameTaken().toStdString());
        return;
    }
    answer(name);
    if (panel_) panel_->removeOverlay();
}

void NewGroupPage::onPressCancel() {
    answer(std::nullopt);
    if (panel_) panel_->removeOverlay();
}

SelectGroupPage::SelectGroupPage(std::optional<std::string> excluded, GroupAnswer done)
    : excluded_(std::move(excluded)), done_(std::move(done)) {
    setObjectName("selectGroupPage");
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // Subscribed before the rows are first built, and held as a member so the rows follow the
    // groups for as long as the picker keeps the subscription.
    changes_ = observe(topics::kFavoriteChange, [this] { rebuildRows(); });
    rebuildRows();
}

SelectGroupPage* SelectGroupPage::open(QWidget* context, std::optional<std::string> excluded,
                                       GroupAnswer done) {
    auto* page = new SelectGroupPage(std::move(excluded), std::move(done));
    // The height is read from the finished page, since offered_ is filled by the rebuildRows call
    // in the constructor.
    auto* panel = new FloatingPanel(page, kWidth, page->panelHeight());
    page->panel_ = panel;
    // Gone without a choice: a tap beside the picker, which adds nothing.
    panel->setOnGone([page] {
        // An empty done_ means a group was already chosen, so the note about a missing choice is
        // not shown after a successful pick.
        if (!page->done_) return;
        GlobalDialogs::ShowInfo(S().groupNotChosen().toStdString());
        page->answer(std::nullopt);
    });
    panel->showCentred(context);
    return page;
}

double SelectGroupPage::panelHeight() const {
    return 36 + 1 + kRowHeight + 1 + kRowHeight * static_cast<double>(offered_.size());
}

// Clears and refills both the layout and offered_, so the two always describe the same list.
void SelectGroupPage::rebuildRows() {
    clearLayout(rows_);
    offered_.clear();
    const FavoritesData& fav = FavoritesData::GetInstance();
    for (const std::string& name : fav.vtGroupName)
        if (name != excluded_) offered_.push_back(name);
    const S texts;
    auto* title = new ClickText(texts.selectGroup(), Font::Font_MaxSize_BoldWeight().font(),
                                SkinMgr::Font(), {}, this, Qt::AlignCenter);
    title->setFixedHeight(UiScale::px(36));
    rows_->addWidget(title);
    rows_->addWidget(lineWidget(this, SkinMgr::Line()));
    auto* create = new ClickText(
        QStringLiteral("+ ") + texts.NewGroup(), Font::Orange_DefaultSize_NormalWeight().font(),
        SkinMgr::Orange(), [this] { onPressNewGroup(); }, this, Qt::AlignCenter);
    create->setObjectName("newGroupRow");
    create->setFixedHeight(UiScale::px(kRowHeight));
    rows_->addWidget(create);
    rows_->addWidget(lineWidget(this, SkinMgr::Line()));
    const std::vector<QString> textsOfRows = rowTexts();
    for (int i = 0; i < static_cast<int>(textsOfRows.size()); ++i) {
        // The row acts on its group's name: the rows are made again on every change.
        auto* row = new ClickText(
            textsOfRows[static_cast<std::size_t>(i)], Font::Font_DefaultSize_NormalWeight().font(),
            SkinMgr::Font(),
            [this, name = offered_[static_cast<std::size_t>(i)]] { pressGroup(name); }, this,
            Qt::AlignCenter);
        row->setObjectName(QStringLiteral("groupRow%1").arg(i));
        row->setFixedHeight(UiScale::px(kRowHeight) - 1);
        rows_->addWidget(row);
        rows_->addWidget(lineWidget(this, SkinMgr::PrimaryBg()));
    }
    // Null during the constructor's call, when open() has yet to size the panel. On later changes
    // the number of rows may differ, so the parent is fitted to the new height.
    if (panel_)
        if (QWidget* bg = parentWidget())
            bg->setFixedSize(UiScale::px(kWidth), UiScale::px(panelHeight()));
}

// Texts come in the order of offered_, which lets rebuildRows use one index for both. A group
// "Tech" with three instruments reads "Tech (3)".
std::vector<QString> SelectGroupPage::rowTexts() const {
    const FavoritesData& fav = FavoritesData::GetInstance();
    std::vector<QString> out;
    for (const std::string& name : offered_)
        out.push_back(QString::fromStdString(name) +
                      QStringLiteral(" (%1)").arg(fav.getStockCountByGroup(name)));
    return out;
}

void SelectGroupPage::pressRow(int index) {
    if (index < 0 || index >= static_cast<int>(offered_.size())) return;
    pressGroup(offered_[static_cast<std::size_t>(index)]);
}

// Checks the name against the current offer, so a group that has disappeared brings a warning,
// returns false and leaves the picker open.
bool SelectGroupPage::pressGroup(const std::string& name) {
    if (std::find(offered_.begin(), offered_.end(), name) == offered_.end()) {
        GlobalDialogs::ShowWarning(S().GroupNoExist().toStdString());
        return false;
    }
    // The name may refer into offered_ or into the pressed row, and both can go if the callback
    // changes the favourites. answer() takes its own copy first, and nothing reads the reference
    // afterwards.
    answer(name);
    if (panel_) panel_->removeOverlay();
    return true;
}

void SelectGroupPage::onPressNewGroup() {
    if (!FavoritesData::GetInstance().checkCanCreateGroup()) return;
    // The callback captures nothing, so it does not depend on the picker still being there. The
    // picker stays open; a new group is not chosen by this, it only becomes a row at the next
    // kFavoriteChange.
    NewGroupPage::open(this, {}, [](const std::optional<std::string>& name) {
        if (name) FavoritesData::GetInstance().addGroup(*name);
    });
}

void SelectGroupPage::answer(std::optional<std::string> name) {
    if (auto done = std::move(done_)) done(std::move(name));
    done_ = nullptr;
}

}  // namespace quillon
