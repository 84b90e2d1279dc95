// Prints the colours of pixels of a PNG file as #rrggbb, one a line, for the
// end-to-end test's checks of a window's picture. A negative coordinate
// counts from the right or bottom edge (-1 is the last pixel).
// png_pixel FILE X Y [X Y ...]   (exit 2: the file is no picture)
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: png_pixel FILE X Y [X Y ...]\n");
    return 2;
  }
  QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::fprintf(stderr, "png_pixel: %s is no picture\n", argv[1]);
    return 2;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
    if (x < 0) x += image.width();
    if (y < 0) y += image.height();
    if (!image.valid(x, y)) {
      std::printf("outside\n");
      continue;
    }
    std::printf("%s\n", image.pixelColor(x, y).name().toLocal8Bit().constData());
  }
  return 0;
}
