#include "app/UI/Login/proxy_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/popups/custom_popup_menu_button.h"
#include "app/UI/common/popups/custom_popup_menu_item.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr std::array kMenuTypes{ProxyType::None, ProxyType::Socks5, ProxyType::Socks4};

int portOf(const QString& text) {
    return static_cast<int>(ProxyPage::readInteger(text).value_or(0));
}

}  // namespace

QString ProxyPage::labelOf(ProxyType type) {
    switch (type) {
        case ProxyType::Socks5:
            return QStringLiteral("Socks5");
        case ProxyType::Socks4:
            return QStringLiteral("Socks4");
        default:
            return Own().proxyNone();
    }
}

std::optional<std::int64_t> ProxyPage::readInteger(const QString& text) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t) {
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hex = base == 16 && QStringLiteral("abcdefABCDEF").contains(c);
        if (!digit && !hex) return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok, base);
    if (!ok) return std::nullopt;
    return negative ? -value : value;
}

std::optional<QString> ProxyPage::canonicalAddress(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) return std::nullopt;
    QStringList canonical;
    for (const QString& part : parts) {
        const auto value = part.isEmpty() ? std::nullopt : readInteger(part);
        if (!value || *value < 0 || *value > 255) return std::nullopt;
        canonical.append(QString::number(*value));
    }
    return canonical.join(u'.');
}

bool ProxyPage::isPort(const QString& text) {
    const auto value = readInteger(text);
    return value && *value >= 1 && *value <= 65535;
}

ProxyPage::ProxyPage(QWidget* parent) : QWidget(parent), _tipColor(SkinMgr::Red()) {
    build();
    initState();
}

ProxyPage::~ProxyPage() = default;

void ProxyPage::initState() {
    const ProxyData& proxy = ProxyData::GetInstance();
    _type = proxy.type();
    _address->setText(QString::fromStdString(proxy.host()));
    _port->setText(QString::number(proxy.port()));
    _user->setText(QString::fromStdString(proxy.user()));
    _password->setText(QString::fromStdString(proxy.password()));
    refresh();
}

void ProxyPage::build() {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::margins(30, 38, 30, 28));
    column->setSpacing(UiScale::px(16));

    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(UiScale::px(8));
    typeRow->addWidget(
        loginText(Own().proxyTypeLabel(), Font::DEFAULT_FONT_SIZE(), SkinMgr::Font()));
    auto* face = new QWidget;
    auto* faceRow = new QHBoxLayout(face);
    faceRow->setContentsMargins(UiScale::margins(8, 0, 4, 0));
    faceRow->setSpacing(UiScale::px(4));
    _typeLabel = loginText({}, Font::DEFAULT_FONT_SIZE(), SkinMgr::Font());
    faceRow->addWidget(_typeLabel);
    faceRow->addWidget(new LoginGlyphButton(LoginGlyph::DropDown, 16));
    face->setFixedHeight(UiScale::px(28));
    _typeButton = new CustomPopupMenuButton(
        face, {.menuItemsBuilder =
                   [](QWidget*) {
                       MenuItemList items;
                       for (ProxyType type : kMenuTypes) {
                           items.push_back(std::make_unique<CustomPopupMenuItem>(
                               static_cast<int>(type),
                               loginText(labelOf(type), Font::DEFAULT_FONT_SIZE(), SkinMgr::Font()),
                               CustomPopupMenuItem::Options{.height = 32}));
                       }
                       return items;
                   },
               .onMenuSelected =
                   [this](const QVariant& value) {
                       selectType(ProxyData::typeFromStored(value.toInt()));
                   },
               .color = SkinMgr::Panel(),
               .isSecondaryTap = false,
               .tooltip = Own().proxyType()});
    _typeButton->setToolTip(Own().proxyType());
    _typeButton->setCursor(Qt::PointingHandCursor);
    typeRow->addWidget(_typeButton);
    typeRow->addStretch();
    column->addLayout(typeRow);

    const S s;
    _address = new LoginInput(s.informationAddress());
    _port = new LoginInput(Own().proxyPort());
    _user = new LoginInput(s.Phone_userName());
    _password = new LoginInput(s.password());
    _password->setSecret(true);
    for (LoginInput* input : {_address, _port, _user, _password})
        column->addWidget(input);

    auto* testRow = new QHBoxLayout;
    testRow->addWidget(
        new LoginLink(Own().proxyTest(), Font::DEFAULT_FONT_SIZE(), [this] { onPressTest(); }));
    testRow->addStretch();
    _tip = loginText({}, Font::SMALL_FONT_SIZE(), _tipColor);
    _tip->setObjectName(QStringLiteral("proxyTip"));
    testRow->addWidget(_tip);
    column->addLayout(testRow);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(16));
    buttons->addStretch();
    buttons->addWidget(loginButton(
        s.back(), Font::DEFAULT_FONT_SIZE(), SkinMgr::BtnBg(), SkinMgr::Font(), 140, 32,
        [this] { onPressBack(); }, "proxyBack"));
    buttons->addWidget(loginButton(
        s.ok(), Font::DEFAULT_FONT_SIZE(), SkinMgr::Orange(), Qt::white, 140, 32,
        [this] { onPressOk(); }, "proxyOk"));
    buttons->addStretch();
    column->addLayout(buttons);
}

void ProxyPage::refresh() {
    _typeLabel->setText(labelOf(_type));
    _tip->setText(_tipText);
    QPalette palette = _tip->palette();
    palette.setColor(QPalette::WindowText, _tipColor);
    _tip->setPalette(palette);
    _tip->setVisible(!_tipText.isEmpty());
}

void ProxyPage::selectType(ProxyType type) {
    _type = type;
    refresh();
}

bool ProxyPage::checkVaild() {
    const std::optional<QString> address = canonicalAddress(_address->text());
    if (!address) {
        setTip(Own().proxyBadAddress(), SkinMgr::Red());
        return false;
    }
    // The sockets take dotted decimals only: the field shows what is tested and stored.
    if (*address != _address->text()) _address->setText(*address);
    if (!isPort(_port->text())) {
        setTip(Own().proxyBadPort(), SkinMgr::Red());
        return false;
    }
    return true;
}

void ProxyPage::setTip(const QString& text, const QColor& color) {
    _tipText = text;
    _tipColor = color;
    refresh();
}

void ProxyPage::onPressOk() {
    if (_type != ProxyType::None && !checkVaild()) return;
    ProxyData::GetInstance().setData(_type, _address->text().toStdString(), portOf(_port->text()),
                                     _user->text().toStdString(), _password->text().toStdString());
    post(topics::kShowLoginPage);
}

void ProxyPage::onPressBack() {
    post(topics::kShowLoginPage);
}

std::string ProxyPage::testUrl() {
    // Without a test address of its own the proxy is tried on the way to the login service.
    const std::string configured = Config::GetInstance().getString(kTestUrlKey, "");
    return configured.empty() ? Config::GetInstance().getString("Login", "") : configured;
}

void ProxyPage::onPressTest() {
    if (!checkVaild()) return;
    ProxySetting route =
        ProxyData::routeFor(_type, _address->text().toStdString(), portOf(_port->text()),
                            _user->text().toStdString(), _password->text().toStdString());
    setTip(Own().proxyTesting(), Qt::black);
    // The answer may come after the page has gone: then nothing is shown.
    QPointer<ProxyPage> page(this);
    const auto outcome = [page](bool passed) {
        if (!page) return;
        if (passed)
            page->setTip(Own().proxyTestPassed(), SkinMgr::Green());
        else
            page->setTip(Own().proxyTestFailed(), SkinMgr::Red());
    };
    NetClient::Get(
        testUrl(), 0,
        [outcome](int, const HttpResponse& response) { outcome(response.statusCode == 200); },
        {.bShowTip = false,
         .errorCallback = [outcome] { outcome(false); },
         .proxy = std::move(route)});
}

}  // namespace quillon
