// A page of skinned buttons the size of the main page: 130 buttons cut from
// four 1200 x 700 skin images, half of them with captions. Measures the
// full repaint of the page, and what a hover moving from one button to the
// next repaints on a shown window.
#include "controls/CBitmapBtn.h"
#include "controls/CreateSkinButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// 13 columns by 10 rows give 130 buttons at a pitch of 90 by 66 from 20; the last one spans x
// 1100..1180 and y 614..664, inside 1200 by 700.
constexpr int kWidth = 1200;
constexpr int kHeight = 700;
constexpr int kColumns = 13;
constexpr int kRows = 10;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 50;

// A skin image: a gradient background and a rounded, anti-aliased,
// partly transparent cap for every button place.
QImage skinImage(QColor tone) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient background(0, 0, kWidth, kHeight);
    background.setColorAt(0, tone.darker(300));
    background.setColorAt(1, tone.darker(150));
    painter.fillRect(image.rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tone.lighter(150), 2));
    QColor cap = tone;
    cap.setAlpha(200);
    painter.setBrush(cap);
    // Each cap is inset by 2 px and shrunk by 4 so the 2 px outline stays inside its button's
    // rectangle.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            painter.drawRoundedRect(QRectF(20 + column * 90 + 2, 20 + row * 66 + 2,
                                           kButtonWidth - 4, kButtonHeight - 4),
                                    8, 8);
    return image;
}

// The page: its own background from the normal image, the buttons on top.
class Page : public QWidget {
public:
    explicit Page(const QImage& background)
        : background_(background) {
        resize(kWidth, kHeight);
    }

protected:
    // Only the rectangles of the damaged region are copied, so a small update costs only its own
    // area.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& part : event->region())
            painter.drawImage(part, background_, part);
    }

private:
    QImage background_;
};

struct ButtonPage {
    ButtonPage()
        : page(skinImage(QColor(40, 90, 200))) {
        context.normal = skinImage(QColor(40, 90, 200));
        context.hover = skinImage(QColor(60, 160, 240));
        context.pressed = skinImage(QColor(200, 90, 40));
        context.disabled = skinImage(QColor(120, 120, 120));
        std::u16string descriptors = u"<root><PAGE>";
        std::u16string strings = u"<root><GLOBAL><FONT>Tahoma</FONT><SIZE>12</SIZE></GLOBAL><PAGE>";
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const int index = row * kColumns + column;
                const std::u16string key = u"B" + QString::number(index).toStdU16String();
                descriptors +=
                    u"<" + key + u">b," + QString::number(20 + column * 90).toStdU16String() +
                    u"," + QString::number(20 + row * 66).toStdU16String() + u"," +
                    QString::number(kButtonWidth).toStdU16String() + u"," +
                    QString::number(kButtonHeight).toStdU16String() + u",tip,</" + key + u">";
                // Only even indexes get a caption, so 65 of the 130 buttons have text.
                if (index % 2 == 0)
                    strings += u"<" + key + u">Key " + QString::number(index).toStdU16String() +
                               u"</" + key + u">";
            }
        // Both documents must be parsed before CreateSkinButton reads them below.
        documents.buttons.setText(descriptors + u"</PAGE></root>");
        documents.buttons.Parse();
        documents.strings.setText(strings + u"</PAGE></root>");
        documents.strings.Parse();
        for (int index = 0; index < kRows * kColumns; ++index) {
            auto& button =
                buttons.emplace_back(std::make_unique<vornik::CBitmapBtn>(documents, &page));
            const std::u16string key = u"B" + QString::number(index).toStdU16String();
            // Each button is given the id 1000 plus its index.
            vornik::CreateSkinButton(documents, context, *button, u"PAGE", key, 1000 + index, true);
        }
    }

    vornik::SkinDocuments documents;
    vornik::SkinButtonContext context;
    // Declared before buttons, so the buttons are destroyed first and the page does not delete its
    // child widgets again.
    Page page;
    std::vector<std::unique_ptr<vornik::CBitmapBtn>> buttons;
};

void FullRepaintOf130Buttons(benchmark::State& state) {
    ButtonPage page;
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Renders the whole page and its child buttons into an offscreen image, so no window needs
        // to be shown.
        page.page.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    if (const QByteArray file = qgetenv("SKINNED_BUTTONS_BENCH_IMAGE"); !file.isEmpty())
        target.save(QString::fromLocal8Bit(file)); // to look at what was measured
    state.counters["buttons"] = static_cast<double>(page.buttons.size());
}
BENCHMARK(FullRepaintOf130Buttons)->Unit(benchmark::kMillisecond);

// Counts the paint events of every widget and the area they cover.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
            // The area is summed over the region's rectangles, so overlapping updates are counted
            // once per paint event.
            for (const QRect& part : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<double>(part.width()) * part.height();
        }
        // Returning false lets every event go on to its widget; the filter only counts.
        return false;
    }
    QHash<QObject*, int> paints;
    double pixels = 0;
};

void enter(QWidget& button) {
    const QPointF centre = QRectF(button.rect()).center();
    QEnterEvent event(centre, centre, button.mapToGlobal(centre));
    QCoreApplication::sendEvent(&button, &event);
}

void moveHover(QWidget& from, QWidget& to) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&from, &leave);
    enter(to);
    // Processing events lets the repaints that Leave and Enter requested happen inside the
    // measured step.
    QCoreApplication::processEvents(); // the update requests: paint and flush
}

void HoverMovesToTheNextButton(benchmark::State& state) {
    ButtonPage page;
    page.page.show();
    // Hovering the first button and settling its paints before the filters go in keeps start-up
    // painting out of the counters.
    enter(*page.buttons[0]);
    QCoreApplication::processEvents();
    PaintCounter counter;
    page.page.installEventFilter(&counter);
    for (const auto& button : page.buttons)
        button->installEventFilter(&counter);

    // One change, looked at closely: which widgets it repaints, and how much.
    moveHover(*page.buttons[0], *page.buttons[1]);
    int buttonsRepainted = 0;
    int buttonPaints = 0;
    for (const auto& button : page.buttons) {
        buttonsRepainted += counter.paints.contains(button.get()) ? 1 : 0;
        buttonPaints += counter.paints.value(button.get());
    }
    state.counters["buttonsRepainted"] = buttonsRepainted;
    state.counters["buttonPaints"] = buttonPaints;
    state.counters["pagePaints"] = counter.paints.value(&page.page);
    state.counters["pixelsPainted"] = counter.pixels;

    std::size_t current = 1;
    for (auto _ : state) {
        // Wraps around, so after the last button (index 129) the hover returns to button 0.
        const std::size_t next = (current + 1) % page.buttons.size();
        moveHover(*page.buttons[current], *page.buttons[next]);
        current = next;
    }
}
BENCHMARK(HoverMovesToTheNextButton)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the benchmark runs without a display; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the run with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
