#include "link/UsbDisk.h"
#include "model/CScreenInfo.h"
#include "model/ModelEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavet;
using namespace kavet::link;

namespace {

// A disk that is whatever the test says.
class FakeDisks : public DiskSystem {
public:
    bool IsRemovable(const QString&) const override { return removable; }
    size_t SectorSize(const QString&) const override { return sectorSize; }

    bool removable = true;
    size_t sectorSize = 512;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ToBytes(ByteView bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

Bytes ScreenData(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = uint8_t(i * 7 + 1);
    }
    return data;
}

// A USB folder that already holds the files of an earlier export.
class UsbExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk_.isValid());
        ASSERT_TRUE(WriteAll(LedRom(), "old screen"));
        ASSERT_TRUE(WriteAll(ConRom(), "old settings"));
        settings_.brightness = { BrightnessMode::Manual, 4, {} };
        settings_.dotFrequency = 3;
    }

    QString LedRom() const { return disk_.filePath(kLedRomName); }
    QString ConRom() const { return disk_.filePath(kConRomName); }

    void ExpectOldFilesOnly() const
    {
        EXPECT_EQ(ReadAll(LedRom()), "old screen");
        EXPECT_EQ(ReadAll(ConRom()), "old settings");
        EXPECT_EQ(QDir(disk_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({ kConRomName, kLedRomName }));
    }

    void ExpectScreenUnchanged() const
    {
        const CScreenInfo untouched(env_);
        EXPECT_EQ(screen_.Brightness, untouched.Brightness);
        EXPECT_EQ(screen_.ScanFrequency, untouched.ScanFrequency);
    }

    QTemporaryDir disk_;
    FakeDisks disks_;
    const ModelEnvironment env_;
    CScreenInfo screen_ { env_ };
    DeviceSettings settings_;
};

} // namespace

TEST(UsbDisk, LedRomIsPaddedToWholeSectors)
{
    const struct {
        size_t sector, data, padded;
    } cases[] = {
        { 512, 512, 512 },
        { 512, 513, 1024 },
        { 4096, 4096, 4096 },
        { 4096, 4097, 8192 },
        { 512, 1, 512 },
        { 512, 0, 512 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sector) + " " + std::to_string(c.data));
        const Bytes data = ScreenData(c.data);
        const Bytes padded = PadToSectors(data, c.sector);
        ASSERT_EQ(padded.size(), c.padded);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), padded.begin()));
        EXPECT_TRUE(std::all_of(
            padded.begin() + std::ptrdiff_t(c.data), padded.end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(UsbExportTest, WritesBothFilesAndStoresTheSettings)
{
    disks_.sectorSize = 4096;
    const Bytes data = ScreenData(4097);
    const LinkOutcome outcome
        = ExportScreenToUsb(screen_, settings_, std::nullopt, data, disk_.path(), disks_);
    ASSERT_TRUE(outcome) << outcome.reason;
    EXPECT_EQ(ReadAll(LedRom()), ToBytes(PadToSectors(data, 4096)));
    EXPECT_EQ(ReadAll(LedRom()).size(), 8192);
    EXPECT_EQ(ReadAll(ConRom()), ToBytes(BuildConRom(settings_, std::nullopt).value()));
    EXPECT_EQ(screen_.Brightness, "1*4");
    EXPECT_EQ(screen_.ScanFrequency, 3);
    // No temporary or old file stays behind.
    EXPECT_EQ(QDir(disk_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ kConRomName, kLedRomName }));
}

TEST_F(UsbExportTest, SettingsAloneWriteOnlyConRom)
{
    const Bytes rom = BuildConRom(settings_, std::nullopt).value();
    ASSERT_TRUE(WriteUsbFiles(disk_.path(), rom, std::nullopt, disks_));
    EXPECT_EQ(ReadAll(LedRom()), "old screen");
    EXPECT_EQ(ReadAll(ConRom()), ToBytes(rom));
}

// A device command of a USB-disk screen writes the settings record only,
// and the screen keeps what was written.
TEST_F(UsbExportTest, ChoicesWithoutScreenDataWriteConRomAndStoreTheSettings)
{
    const UsbExportChoices choices { disk_.path(), settings_, std::nullopt };
    const LinkOutcome outcome = ExportScreenToUsb(screen_, choices, std::nullopt, disks_);
    ASSERT_TRUE(outcome) << outcome.reason;
    EXPECT_EQ(ReadAll(LedRom()), "old screen");
    EXPECT_EQ(ReadAll(ConRom()), ToBytes(BuildConRom(settings_, std::nullopt).value()));
    EXPECT_EQ(screen_.Brightness, "1*4");
    EXPECT_EQ(screen_.ScanFrequency, 3);
}

TEST_F(UsbExportTest, TimedBrightnessWithoutEntriesWritesNothing)
{
    settings_.brightness = { BrightnessMode::Timed, 16, {} };
    const LinkOutcome outcome
        = ExportScreenToUsb(screen_, settings_, std::nullopt, ScreenData(10), disk_.path(), disks_);
    EXPECT_FALSE(outcome);
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(outcome.message->key, "YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness");
    ExpectOldFilesOnly();
    ExpectScreenUnchanged();
}

// A file of the disk that is a link to somewhere else is replaced; what it
// points to is not written.
TEST_F(UsbExportTest, LinksAreReplacedNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("outside");
    ASSERT_TRUE(WriteAll(outside, "keep me"));
    ASSERT_TRUE(QFile::remove(LedRom()));
    ASSERT_TRUE(QFile::link(outside, LedRom()));
    ASSERT_TRUE(ExportScreenToUsb(screen_, settings_, std::nullopt, ScreenData(100), disk_.path(), disks_));
    EXPECT_EQ(ReadAll(outside), "keep me");
    EXPECT_FALSE(QFileInfo(LedRom()).isSymLink());
    EXPECT_EQ(ReadAll(LedRom()).size(), 512);
}

TEST_F(UsbExportTest, AMissingFolderCannotBeOpened)
{
    const LinkOutcome outcome
        = ExportScreenToUsb(screen_, settings_, std::nullopt, ScreenData(10), disk_.filePath("gone"), disks_);
    ASSERT_FALSE(outcome);
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(outcome.message->key, "OpenFileFailedPleaseTryAgain");
    ExpectOldFilesOnly();
    ExpectScreenUnchanged();
}

namespace {

// The exit code of a child process that could not set up its case.
constexpr int kChildCannotSetUp = 77;

// Runs `body` in a child process and returns its exit code.
int InChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Makes `folder` read-only for this process: its permissions where they
// bind the user, else (root) a read-only mount of it in a mount namespace
// of its own. False when neither can be had.
bool MakeReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::geteuid() != 0) {
        return ::chmod(path.constData(), 0555) == 0;
    }
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
        && ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// The export in a child process must fail with "SaveError" and leave the
// screen's settings as they were; the folder is checked by the caller.
int ExpectSaveErrorInChild(
    CScreenInfo& screen, const DeviceSettings& settings, const QString& folder, const DiskSystem& disks)
{
    const QString before = screen.Brightness;
    const LinkOutcome outcome
        = ExportScreenToUsb(screen, settings, std::nullopt, ScreenData(64 * 1024), folder, disks);
    if (outcome) {
        return 11;
    }
    if (!outcome.message || outcome.message->key != QStringLiteral("SaveError")) {
        return 12;
    }
    return screen.Brightness == before ? 0 : 13;
}

constexpr const char* kChildCodes = "77 no setup, 11 succeeded, 12 other message, 13 settings changed";

} // namespace

// A write-protected disk: nothing can be created on it.
TEST_F(UsbExportTest, AReadOnlyDiskReportsSaveError)
{
    const int code = InChild([&] {
        if (!MakeReadOnly(disk_.path())) {
            return kChildCannotSetUp;
        }
        return ExpectSaveErrorInChild(screen_, settings_, disk_.path(), disks_);
    });
    ::chmod(QFile::encodeName(disk_.path()).constData(), 0755);
    if (code == kChildCannotSetUp) {
        GTEST_SKIP() << "no read-only folder can be made here";
    }
    EXPECT_EQ(code, 0) << kChildCodes;
    ExpectOldFilesOnly();
    ExpectScreenUnchanged();
}

// A disk that fills up while LedRom is written: the child exports with a
// file size limit below the screen data, as a full stick would refuse it.
TEST_F(UsbExportTest, AFullDiskReportsSaveErrorAndChangesNothing)
{
    const int code = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 16 * 1024, 16 * 1024 };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return kChildCannotSetUp;
        }
        return ExpectSaveErrorInChild(screen_, settings_, disk_.path(), disks_);
    });
    EXPECT_EQ(code, 0) << kChildCodes;
    ExpectOldFilesOnly();
    ExpectScreenUnchanged();
}

// The system's disks from a sysfs tree made for the test: the device number
// of the temporary folder's file system leads to a partition of a disk.
TEST(SystemDisks, RemovableAndSectorSizeFromTheKernelsDescription)
{
    QTemporaryDir folder;
    QTemporaryDir sysfs;
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(folder.path()).constData(), &st), 0);
    const QString device = QStringLiteral("%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
    const struct {
        const char* name;
        const char* disk; // the disk's folder under devices/
        const char* removable;
        const char* sectorSize;
        bool partition;
        bool expectRemovable;
        size_t expectSector;
    } cases[] = {
        { "removable partition", "pci0/host0/block/sdb", "1", "4096", true, true, 4096 },
        { "fixed disk", "pci0/ata1/block/sda", "0", "512", false, false, 512 },
        { "disk on a USB bus", "pci0/usb2/2-1/block/sdc", "0", "2048", true, true, 2048 },
        { "sector size not believable", "pci0/host0/block/sdd", "1", "1000", false, true, 512 },
        { "sector size too large", "pci0/host0/block/sde", "1", "131072", false, true, 512 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir root(sysfs.path());
        ASSERT_TRUE(root.removeRecursively());
        const QString disk = sysfs.filePath(QStringLiteral("devices/") + c.disk);
        const QString node = c.partition ? disk + "/part1" : disk;
        ASSERT_TRUE(QDir().mkpath(node));
        ASSERT_TRUE(QDir().mkpath(disk + "/queue"));
        ASSERT_TRUE(QDir().mkpath(sysfs.filePath("dev/block")));
        if (c.partition) {
            ASSERT_TRUE(WriteAll(node + "/partition", "1\n"));
        }
        ASSERT_TRUE(WriteAll(disk + "/removable", QByteArray(c.removable) + "\n"));
        ASSERT_TRUE(WriteAll(disk + "/queue/logical_block_size", QByteArray(c.sectorSize) + "\n"));
        ASSERT_TRUE(QFile::link(node, sysfs.filePath("dev/block/" + device)));
        const SystemDisks disks(sysfs.path());
        EXPECT_EQ(disks.IsRemovable(folder.path()), c.expectRemovable);
        EXPECT_EQ(disks.SectorSize(folder.path()), c.expectSector);
    }
    // A folder on no described device.
    QDir(sysfs.path()).removeRecursively();
    const SystemDisks none(sysfs.path());
    EXPECT_FALSE(none.IsRemovable(folder.path()));
    EXPECT_EQ(none.SectorSize(folder.path()), kDefaultSectorSize);
}

TEST(UsbDiskChoice, RemembersARemovableDiskOnly)
{
    FakeDisks disks;
    UsbDiskChoice choice(disks);
    int asked = 0;
    const auto ask = [&] {
        ++asked;
        return QStringLiteral("/media/stick");
    };
    EXPECT_EQ(choice.Choose(ask), "/media/stick");
    EXPECT_EQ(choice.Choose(ask), "/media/stick");
    EXPECT_EQ(asked, 1);
    // Not removable: asked again on every export.
    disks.removable = false;
    EXPECT_EQ(choice.Choose(ask), "/media/stick");
    EXPECT_EQ(asked, 2);
    // Cancelled: nothing, and nothing remembered.
    EXPECT_EQ(choice.Choose([] { return QString(); }), QString());
    EXPECT_EQ(choice.Remembered(), QString());
}
