#pragma once

#include "compiler/Records.h"
#include "compiler/SlotQueues.h"
#include "model/MessageSink.h"
#include "model/ProjectTree.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kavet {

class LedConfig;

// Makes the background data of a program (empty when it cannot); the
// builder draws backgrounds itself unless it is given another generator.
class BackgroundGenerator {
public:
    virtual ~BackgroundGenerator() = default;
    virtual std::vector<uint8_t> Generate(
        const CProgramInfo& program, const CScreenInfo& screen, int width, int height)
        = 0;
};

// Appends the archive section of a screen (nothing when it cannot be made).
// False, with `error` set, when the screen cannot be stored in it and the
// build must fail rather than carry a damaged section.
using ArchiveWriter
    = std::function<bool(std::vector<uint8_t>& out, ProjectTree& tree, NodeId screen, Message& error)>;

// Compiles one screen into the controller's screen data file: header and
// scan tables, program table, program, area and item records, the item
// data, backgrounds, border records, the project archive and the trailer.
// One builder serves one Build.
class ScreenDataBuilder {
public:
    ScreenDataBuilder(ProjectTree& tree, const LedConfig& config);

    void SetBackgroundGenerator(BackgroundGenerator* generator) { backgrounds_ = generator; }
    void SetArchiveWriter(ArchiveWriter writer) { archive_ = std::move(writer); }
    // Where a successful Build also writes the file (nowhere unless set).
    void SetOutputPath(const QString& path) { outputPath_ = path; }
    // The compilation time written into the trailer (the clock by default).
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // Compiles `screenNode` (0: the current screen; another screen is
    // selected first) into the empty `out`. False with Error() set when
    // the screen cannot be compiled; the caller puts it into words.
    bool Build(std::vector<uint8_t>& out, NodeId screenNode = 0);
    const Message& Error() const { return error_; }

    // Writes `bytes` to `path`, replacing it atomically; `failure` says why
    // it could not.
    static bool WriteFile(const std::vector<uint8_t>& bytes, const QString& path, Message* failure = nullptr);

private:
    bool Fail(Message reason);
    // Fails with the language's message `key` after `prefix`, with `args`.
    bool Fail(const char* key, const QString& prefix = {}, const QStringList& args = {});
    // Shows `message` as a warning and fails with it.
    bool Refuse(Message message);
    // False, with a message naming `where` and the value, when a number of
    // the record just written did not fit its field.
    bool FieldsFit(const QString& where);
    size_t ExpectedSize(NodeId screenNode) const;
    void WriteHeader();
    bool WriteProgram(NodeId programNode);
    bool WriteArea(NodeId programNode, NodeId areaNode);
    bool WriteItemHeader(NodeId programNode, NodeId areaNode, CInfo& item, int number);
    bool DataPass(NodeId programNode);
    bool WriteBorderRecord(const CProgramInfo& program);
    bool HasBackground(const CProgramInfo& program) const;
    void WriteTrailer();

    ProjectTree& tree_;
    const LedConfig& config_;
    BackgroundGenerator* backgrounds_ = nullptr;
    ArchiveWriter archive_; // the project archive section by default
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    std::vector<uint8_t>* out_ = nullptr;
    SlotQueues* slots_ = nullptr;
    Records::FieldWriter* fields_ = nullptr; // every count, size and position goes through it
    CScreenInfo* screen_ = nullptr;
    int k_ = 1;
    std::vector<uint8_t> itemData_; // one item's data at a time
    std::map<NodeId, bool> withBackground_; // decided once per program, when its record is written
    QString outputPath_;
    Message error_;
};

} // namespace kavet
