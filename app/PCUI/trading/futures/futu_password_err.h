#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The notice of a refused futures login: a wrong account or password (with the number of wrong
// passwords the broker allows before locking) or a locked account, with the broker's telephone.
// It floats at the centre of the window, goes on a tap outside or on its button, and goes when a
// futures login succeeds.
class FutuPasswordNotice : public BasePopupPanel, public BasePageState {
  public:
    enum class Kind { wrongPassword, locked };
    static constexpr double kWidth = 392;

    FutuPasswordNotice(Kind kind, QString body, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    const QString& body() const { return body_; }
    // The notice's texts.
    static QString passwordErrBody(const std::string& limit, const std::string& contact);
    static QString lockedBody(const std::string& contact);

  private:
    Kind kind_;
    QString body_;
};

// Opens a notice at the centre of context's window.
void showFutuPasswordErr(QWidget* context, const std::string& limit, const std::string& contact);
void showFutuPassword2Err(QWidget* context, const std::string& contact);

}  // namespace quillon
