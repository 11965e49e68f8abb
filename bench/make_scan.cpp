// Writes the benchmarks' stand-in for a scan of a line drawing as a 24-bit PNG: make-scan WIDTH HEIGHT FILE.
#include "lineartscan.h"

#include <QImageWriter>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-scan WIDTH HEIGHT FILE\n");
        return 2;
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[3]), "png");
    if (!writer.write(lineArtScan(QSize(std::atoi(argv[1]), std::atoi(argv[2]))))) {
        std::fprintf(stderr, "make-scan: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
