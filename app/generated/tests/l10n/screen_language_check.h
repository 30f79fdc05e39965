#pragma once

// Reads what a screen shows and finds the texts that do not belong to the window's language:
// any Chinese character in English, a character only the other script writes in either Chinese.
// Screen tests walk a built screen with it; they link ICU::uc and ICU::i18n.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QWidget>
#include <climits>
#include <functional>
#include <set>
#include <string>

#include "app/generated/tests/l10n/script_check.h"

namespace quillon::intl {

// A paint device that keeps the texts painted on it and draws nothing else: a widget rendered
// on it gives the texts its paint event draws.
class PaintedTexts final : public QPaintDevice {
  public:
    explicit PaintedTexts(QSize size) : size_(size.expandedTo({1, 1})), engine_(*this) {}
    ~PaintedTexts() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return texts_; }

    // The texts `widget` paints itself, without its children's.
    static QStringList of(QWidget& widget) {
        PaintedTexts device(widget.size());
        widget.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return device.texts_;
    }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmNumColors:
                return INT_MAX;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    class Engine final : public QPaintEngine {
      public:
        explicit Engine(PaintedTexts& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            owner_.texts_ << item.text();
        }
        Type type() const override { return User; }

      private:
        PaintedTexts& owner_;
    };

    QSize size_;
    mutable Engine engine_;
    QStringList texts_;
};

class ScreenLanguageCheck {
  public:
    // The language as the setting numbers it: 0 English, 1 Simplified, 2 Traditional.
    explicit ScreenLanguageCheck(int language) : language_(language) {}

    bool ready() const { return script_.ready(); }

    // The characters of `text` foreign to the language, in order.
    std::string foreign(QString text) const {
        for (const QString& name : names_)
            text.remove(name);
        if (language_ == 0) {
            std::string found;
            for (const QChar c : text)
                if (c.unicode() >= 0x2E80 && c.unicode() < 0xE000)
                    found += QString(c).toStdString();
            return found;
        }
        const std::string utf8 = text.toStdString();
        return language_ == 2 ? script_.simplifiedOnly(utf8) : script_.traditionalOnly(utf8);
    }

    // Data the screen shows (instrument names, server documents) sits in widgets of these names,
    // which the walk passes over with their children.
    void skip(std::initializer_list<const char*> names) {
        for (const char* name : names)
            skipped_.insert(QString::fromUtf8(name));
    }
    // Names written as their owners write them in every language (the operator's name), which
    // the check passes over inside any text.
    void allow(std::initializer_list<const char*> names) {
        for (const char* name : names)
            names_.push_back(QString::fromUtf8(name));
    }

    // Every text under `root`, shown by its widgets or painted, with foreign characters, one
    // line each: where, the text and the characters. Empty when the screen reads in its
    // language.
    std::string faults(QWidget& root, const QString& where = {}) const {
        std::string out;
        walk(root, where.isEmpty() ? root.objectName() : where, out);
        return out;
    }
    // The same for texts read otherwise, such as a screen's painted captions.
    std::string faults(const QStringList& texts, const QString& where) const {
        std::string out;
        for (const QString& text : texts)
            note(where, text, out);
        return out;
    }

  private:
    void note(const QString& where, const QString& text, std::string& out) const {
        if (const std::string found = foreign(text); !found.empty())
            out += where.toStdString() + ": \"" + text.toStdString() + "\" (" + found + ")\n";
    }

    void walk(QWidget& widget, const QString& where, std::string& out) const {
        if (skipped_.contains(widget.objectName())) return;
        const QString here =
            widget.objectName().isEmpty() ? where : where + "/" + widget.objectName();
        for (const QString& text : textsOf(widget))
            note(here + " (" + widget.metaObject()->className() + ")", text, out);
        for (const QString& text : PaintedTexts::of(widget))
            note(here + " (painted)", text, out);
        for (QObject* child : widget.children())
            if (auto* w = qobject_cast<QWidget*>(child)) walk(*w, here, out);
    }

    static QStringList textsOf(const QWidget& widget) {
        QStringList texts{widget.toolTip(), widget.windowTitle()};
        if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
            texts << (label->textFormat() == Qt::PlainText
                          ? label->text()
                          : QTextDocumentFragment::fromHtml(label->text()).toPlainText());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
            texts << button->text();
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(&widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        } else if (const auto* line = qobject_cast<const QLineEdit*>(&widget)) {
            texts << line->placeholderText();
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) {
            texts << plain->placeholderText();
        } else if (const auto* head = qobject_cast<const QHeaderView*>(&widget)) {
            if (const QAbstractItemModel* model = head->model())
                for (int i = 0; i < head->count(); ++i)
                    texts << model->headerData(i, head->orientation()).toString();
        }
        texts.removeAll(QString());
        return texts;
    }

    int language_;
    ScriptCheck script_;
    std::set<QString> skipped_;
    QStringList names_;
};

}  // namespace quillon::intl
