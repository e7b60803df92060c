// korlane-rendericon SVG SIZE OUT.png: the program's icon at one of the
// sizes the desktop's icon theme wants, rendered at build time.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Usage: korlane-rendericon SVG SIZE OUT.png\n");
        return 2;
    }
    const int Size = QByteArray(argv[2]).toInt();
    QSvgRenderer Renderer(QString::fromLocal8Bit(argv[1]));
    if (!Renderer.isValid() || Size <= 0) {
        std::fprintf(stderr, "korlane-rendericon: cannot render %s at %s pixels\n", argv[1], argv[2]);
        return 2;
    }
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Renderer.render(&Painter);
    Painter.end();
    if (!Image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "korlane-rendericon: cannot write %s\n", argv[3]);
        return 2;
    }
    return 0;
}
