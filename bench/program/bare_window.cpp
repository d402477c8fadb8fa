/*
 * Shows a single text label in a plain Qt window and runs until it is closed.
 */
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QLabel window(QStringLiteral("Mivo电脑录音软件"));
    // program_bench.cpp waits for this very title, so the two must change together.
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1014, 664);
    window.show();
    return QApplication::exec();
}
