// One frame of the frozen-column table as the quote wall drives it: 5,000 rows of 20 columns,
// scrolled a few rows, every visible cell given a new price, then painted offscreen.
// build-release/bin/table_bench prints the time of one frame (milliseconds, real time).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <map>
#include <memory>
#include <vector>

#include "app/UI/common/controls/horizontal_data_table.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace {

using namespace quillon;

constexpr int kRows = 5000;
constexpr int kColumns = 20;
constexpr int kColumnWidth = 80;

// The labels of the built rows, so a tick can change every visible cell.
struct Cells {
    std::map<int, std::vector<QPointer<QLabel>>> rows;
};

QWidget* priceRow(Cells& cells, int row, int columns, int width) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto& labels = cells.rows[row];
    labels.clear();
    for (int c = 0; c < columns; ++c) {
        auto* label = new QLabel(QString::number(1000.0 + row + c / 100.0, 'f', 2));
        label->setFixedSize(width, 30);
        layout->addWidget(label);
        labels.emplace_back(label);
    }
    return box;
}

void ScrollWithEveryVisibleCellTicking(benchmark::State& state) {
    engine::Engine& window = engine::Application::instance()->createEngine({.key = "bench"});
    Cells names, prices;
    std::unique_ptr<HorizontalDataTable> table;
    {
        engine::Engine::Scope scope(window);
        HorizontalDataTable::Params p;
        p.leftHandSideWidth = 120;
        p.rightHandSideWidth = kColumns * kColumnWidth;
        p.headerCells = {new QLabel("name")};
        for (int c = 0; c < kColumns; ++c)
            p.headerCells.push_back(new QLabel(QString("c%1").arg(c)));
        p.rowCount = kRows;
        p.firstColumnRowBuilder = [&](int r) { return priceRow(names, r, 1, 120); };
        p.rightHandSideColumnRowBuilder = [&](int r) {
            return priceRow(prices, r, kColumns, kColumnWidth);
        };
        p.rowSeparator = {1, Qt::gray};
        table = std::make_unique<HorizontalDataTable>(std::move(p), &window.window());
        window.window().resize(1280, 800);
        table->resize(1280, 800);
        window.window().show();
    }
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = table->rightList()->verticalScrollBar();
    int tick = 0;
    for (auto _ : state) {
        // Three rows a frame, back to the top at the end.
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 93);
        ++tick;
        for (Cells* side : {&names, &prices}) {
            for (auto& [row, labels] : side->rows) {
                for (auto& label : labels)
                    if (label) label->setText(QString::number(1000.0 + row + tick / 100.0, 'f', 2));
            }
        }
        {
            QPainter painter(&frame);
            table->render(&painter);
        }
        // What the running loop does between frames: the posted layout and update requests are
        // delivered and freed rows deleted. Left queued, every new post scans a growing queue.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (Cells* side : {&names, &prices})
            std::erase_if(side->rows,
                          [](const auto& r) { return r.second.empty() || !r.second.front(); });
    }
    table.reset();
    delete &window;
}
BENCHMARK(ScrollWithEveryVisibleCellTicking)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
