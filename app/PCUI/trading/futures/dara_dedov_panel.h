#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "engine/async/stream.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QVariantAnimation;

namespace quillon {

class BrokerBox;
class PasswordEye;

// The scan icon of the account-opening column with its line sweeping down and back up.
class ScanCodeIcon : public QWidget {
  public:
    static constexpr double kSide = 36;
    explicit ScanCodeIcon(QWidget* parent = nullptr);
    // Where the line lies at a phase of the sweep, 0 to 2 (down, then back up): 8 to 28.
    static double lineY(double phase);
    double currentLineY() const;
    const QVariantAnimation* animation() const { return sweep_; }
    // The columns a picture's opaque pixels span (in units of `pixelRatio`), full height; the
    // whole picture when nothing in it is opaque.
    static QRect inkBounds(const QImage& picture, double pixelRatio);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QVariantAnimation* sweep_ = nullptr;
};

// The futures broker login form: broker, fund account, trading password and "stay logged in";
// the login goes to the futures session after the risk notice has been confirmed once.
class DaraDedovPanel : public QWidget {
  public:
    explicit DaraDedovPanel(QWidget* parent = nullptr);

    void selectedFutu(const std::string& brokerId);
    void onPressLogin();
    // The simulated brokers' built-in password, a setting.
    static std::string simPassword();

    QLineEdit* accountField() const { return account_; }
    QLineEdit* passwordField() const { return password_; }
    // The eye at the password's end and the hint over it while it is empty.
    PasswordEye* passwordEye() const { return eye_; }
    QLabel* passwordHint() const { return hint_; }
    // The account-opening column's QR code.
    QLabel* qrcode() const { return qrcode_; }
    bool qrcodeLoaded() const { return qrcodeLoaded_; }
    ScanCodeIcon* scanIcon() const { return scan_; }
    bool noBrokerChosen() const { return noBrokerChosen_; }
    // The text the broker selector shows, and its icon (null while no broker is chosen).
    QString brokerText() const;
    QWidget* brokerIconWidget() const;
    // The broker menu under the selector, rebuilt at each opening.
    QMenu* openBrokerMenu();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void login();
    void onSimAccount();
    void refresh();
    std::optional<std::string> selectedBroker() const;

    QLineEdit* account_ = nullptr;
    QWidget* singleLogin();
    QWidget* singleOpen();
    void placeHint();

    QLineEdit* password_ = nullptr;
    PasswordEye* eye_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* qrcode_ = nullptr;
    bool qrcodeLoaded_ = false;
    ScanCodeIcon* scan_ = nullptr;
    QCheckBox* stay_ = nullptr;
    BrokerBox* broker_ = nullptr;
    bool noBrokerChosen_ = false;
    std::map<std::string, bool> stayChoices_;
    engine::Subscription simApplied_;
};

}  // namespace quillon
