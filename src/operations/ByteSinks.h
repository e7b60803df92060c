// The two byte sinks of the exporters: a file replaced atomically on Commit,
// and a zlib compressor that writes its stream into another sink.
#pragma once

#include "LngFileFormat.h"
#include "storage/TAtomicFileWriter.h"

#include <memory>

class TFileSink : public TByteSink
{
public:
    explicit TFileSink(const QString &FileName) : FFile(FileName) {}
    void Write(const char *Data, qsizetype Size) override { FFile.Write(Data, Size); }
    using TByteSink::Write;
    void Commit() { FFile.Commit(); }

private:
    TAtomicFileWriter FFile;
};

// One zlib stream: level 1, window bits 15, memory level 8, default strategy.
class TDeflateSink : public TByteSink
{
public:
    explicit TDeflateSink(TByteSink &Target);
    ~TDeflateSink() override;
    void Write(const char *Data, qsizetype Size) override;
    using TByteSink::Write;
    // Writes the remaining compressed bytes and the stream's trailer.
    void Finish();

private:
    void Deflate(int Flush);

    struct TState;
    std::unique_ptr<TState> FState;
    TByteSink &FTarget;
};
