// The reference the configurator's start is measured against: a bare Qt
// window of the configurator's size, frameless, that paints one colour.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x20, 0x80, 0x40));
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    BareWindow window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("BARE"));
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}
