#include "app/UI/Login/account_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

constexpr const char* kAccountList = "accountList";

// One remembered account: a tap anywhere but on its close glyph picks it.
class AccountRow : public QWidget {
  public:
    AccountRow(const std::string& account, std::function<void()> onPick,
               std::function<void()> onDelete)
        : _onPick(std::move(onPick)) {
        setObjectName(QStringLiteral("accountRow"));
        setFixedHeight(UiScale::px(AccountPage::kRowHeight));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(UiScale::margins(12, 0, 10, 0));
        row->addWidget(
            loginText(QString::fromStdString(account), Font::DEFAULT_FONT_SIZE(), SkinMgr::Font()));
        row->addStretch();
        auto* close = new LoginGlyphButton(LoginGlyph::Close, 12, std::move(onDelete));
        close->setObjectName(QStringLiteral("deleteAccount"));
        row->addWidget(close);
    }

  protected:
    void enterEvent(QEnterEvent*) override { setBackground(SkinMgr::highlight()); }
    void leaveEvent(QEvent*) override { setBackground(Qt::transparent); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onPick();
    }

  private:
    void setBackground(const QColor& color) {
        setAutoFillBackground(color.alpha() != 0);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }
    std::function<void()> _onPick;
};

std::vector<std::string> storedAccounts() {
    std::vector<std::string> list;
    for (const QString& part :
         QString::fromStdString(UserDefault::GetStringForKey(kAccountList)).split(u','))
        if (!part.isEmpty()) list.push_back(part.toStdString());
    return list;
}

}  // namespace

AccountPage::AccountPage(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), _accounts(storedAccounts()) {
    setObjectName(QStringLiteral("accountPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _rows = new QWidget;
    _rows->setFixedWidth(UiScale::px(kWidth));
    _rowLayout = new QVBoxLayout(_rows);
    _rowLayout->setContentsMargins(0, UiScale::px(4), 0, UiScale::px(4));
    _rowLayout->setSpacing(0);
    outer->addWidget(singleBg(_rows, {.bShowTitleLine = false}));
    initState();
    rebuild();
}

AccountPage* AccountPage::open(QWidget* context, QPoint windowPoint) {
    auto* page = new AccountPage;
    page->show(context, QPointF(windowPoint), kWidth);
    return page;
}

std::vector<QWidget*> AccountPage::rowWidgets() const {
    std::vector<QWidget*> rows;
    for (int i = 0; i < _rowLayout->count(); ++i)
        if (QWidget* w = _rowLayout->itemAt(i)->widget()) rows.push_back(w);
    return rows;
}

void AccountPage::rebuild() {
    // Nothing keeps a caret while the list is open.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    while (QLayoutItem* item = _rowLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const std::string& account : _accounts) {
        _rowLayout->addWidget(new AccountRow(
            account, [this, account] { onSelect(account); },
            [this, account] { onDelete(account); }));
    }
    _rows->adjustSize();
    adjustSize();
    BasePageState::rebuild();
}

void AccountPage::onSelect(const std::string& account) {
    post(topics::kSelectAccount, account);
    hide();
}

void AccountPage::onDelete(const std::string& account) {
    std::erase(_accounts, account);
    std::string joined;
    for (const std::string& entry : _accounts) {
        if (entry.empty()) continue;
        if (!joined.empty()) joined += ",";
        joined += entry;
    }
    UserDefault::SetStringForKey(kAccountList, joined);
    if (_accounts.empty()) {
        hide();
        return;
    }
    rebuild();
}

}  // namespace quillon
