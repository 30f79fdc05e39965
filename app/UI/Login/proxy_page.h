#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "app/DataBase/settings/proxy_data.h"

class QLabel;

namespace quillon {

class CustomPopupMenuButton;
class LoginInput;
class LoginLink;

// The proxy form shown in place of the login form: the kind, address, port, user and password
// of the proxy, a test of the values as typed and the buttons back and OK. Each showing starts
// from the stored setting. A test runs on a route of its own: the stored setting stays in force
// for every other request of the window, before, during and after it.
class ProxyPage : public QWidget {
    Q_OBJECT

  public:
    // The page the test asks for; a setting, so that it can be pointed elsewhere.
    static constexpr const char* kTestUrlKey = "ProxyTestUrl";

    // The label of each kind, in the order the menu lists them.
    static QString labelOf(ProxyType type);
    // Optional blanks, an optional sign, then decimal digits or "0x" and hexadecimal digits.
    static std::optional<std::int64_t> readInteger(const QString& text);
    // Four non-empty parts separated by ".", each readable as an integer of 0 to 255; given as
    // the sockets take it ("0x7f.0.0.1" as "127.0.0.1"), none for any other text.
    static std::optional<QString> canonicalAddress(const QString& text);
    static bool isAddress(const QString& text) { return canonicalAddress(text).has_value(); }
    // 1 to 65535.
    static bool isPort(const QString& text);
    // "ProxyTestUrl" when set, else the configured login host.
    static std::string testUrl();

    explicit ProxyPage(QWidget* parent = nullptr);
    ~ProxyPage() override;

    ProxyType selectedType() const { return _type; }
    void selectType(ProxyType type);
    const QString& tipText() const { return _tipText; }
    const QColor& tipColor() const { return _tipColor; }
    LoginInput* addressInput() const { return _address; }
    LoginInput* portInput() const { return _port; }
    LoginInput* userInput() const { return _user; }
    LoginInput* passwordInput() const { return _password; }
    CustomPopupMenuButton* typeButton() const { return _typeButton; }

    bool checkVaild();
    void setTip(const QString& text, const QColor& color);
    void onPressOk();
    void onPressTest();
    void onPressBack();

  private:
    void initState();
    void build();
    void refresh();

    ProxyType _type = ProxyType::None;
    QString _tipText;
    QColor _tipColor;
    LoginInput* _address = nullptr;
    LoginInput* _port = nullptr;
    LoginInput* _user = nullptr;
    LoginInput* _password = nullptr;
    CustomPopupMenuButton* _typeButton = nullptr;
    QLabel* _typeLabel = nullptr;
    QLabel* _tip = nullptr;
};

}  // namespace quillon
