#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace core {
struct GlobalContext;
}

// The herd parameters of a farm or unit and their ".PAM" files. The block is a fixed
// byte layout shared with every reader of the parameter files, so it is declared as
// packed records whose fields sit exactly at their file offsets (little-endian).
namespace farmdata {

static_assert(std::endian::native == std::endian::little,
              "the fixed record layouts are little-endian");

// Text fields of the fixed records hold Windows-874 bytes.
QString decodeWindows874(const char *bytes, int length);
// At most maxChars characters (code points) of text as Windows-874 bytes; a character the
// code page lacks becomes '?'.
QByteArray encodeWindows874(QStringView text, int maxChars);

// One row of the vaccination programme as the dialog edits it. Declared outside the packed
// records: a QString must keep its own alignment.
struct VaccineProgrammeRow {
    QString name;
    bool beforeFarrowing = true;
    int week = 0;
};

#pragma pack(push, 1)

// A length-prefixed text of at most N characters in N + 1 bytes (one length byte, then
// the Windows-874 characters). A length byte above N, from a damaged file, reads as N.
template <int N> struct ShortString {
    std::uint8_t length;
    char chars[N];

    int size() const { return length > N ? N : length; }
    QString text() const { return decodeWindows874(chars, size()); }
    // Cuts to N characters; the unused character bytes are zeroed so equal texts give
    // equal bytes.
    void setText(QStringView value)
    {
        const QByteArray bytes = encodeWindows874(value, N);
        length = static_cast<std::uint8_t>(bytes.size());
        for (int i = 0; i < N; ++i)
            chars[i] = i < bytes.size() ? bytes[i] : '\0';
    }
    void clear() { setText(QStringView()); }
};

// One row of the vaccination programme of the breeding herd.
struct VaccineEntry {
    ShortString<20> VacName; // empty: a free entry
    std::uint8_t B4Farrow;   // 1 before farrowing, 0 after
    std::int16_t VacWeek;    // week before or after farrowing
};

// Housing and breeding-stock values that the cost reports depreciate.
struct BreederSection {
    std::int16_t NumCrates;
    std::int16_t CrateWidth;
    std::int16_t NumStalls;
    double SpacePerSow;
    std::int16_t NumMan;
    std::uint8_t BEvap;
    std::uint8_t BHasSpray;
    std::uint8_t BHasDrip;
    std::uint8_t BHasFan;
    std::int16_t CleanDays;
    std::int16_t WaitDays;
    std::int16_t PracLactLen;
    double BoarInValue;
    double BoarOutValue;
    std::int32_t BoarPeriod;
    double SowInValue;
    double SowOutValue;
    std::int32_t SowPeriod;
};

// One growth stage (nursery or finisher): its targets and its target-weight equation.
struct GrowthSection {
    double GamPertz; // Gompertz rate B of W = A*exp(-exp(-B*(age - C)))
    double MatureWt;
    double Inflection;
    double WeightIn;
    double AgeIn;
    double SpacePerPig;
    double AirVolume;
    std::uint8_t Evap;
    std::uint8_t SolidFloor;
    std::uint8_t HasFan;
    std::uint8_t HasDrip;
    std::uint8_t HasSpray;
    double WeightOut;
    double AgeOut;
    double Turnover;
    double ADG;
    double FCR;
    double CostOfGain;
    double PercDeath;
    double DaysInBarn;
    double ADFI;
    std::uint8_t EquationPresent;
    std::uint8_t EquationUsed;
    double EquationDate;
    ShortString<12> EquationUnit;
    std::int32_t EquationGroup;
    std::int32_t EquationCount;
    double B0;
    double B1;
    double B2;
    double RSqr;
};

// The 3,795-byte parameter block: three 1,265-byte blocks back to back, each one record
// of the ".PAM" file. Value-initialise it (HerdParams p{}) for all zeros; bytes that no
// field covers stay as read, so a file read and written again keeps every byte.
struct HerdParams {
    static constexpr int BlockSize = 1265;
    static constexpr int BlockCount = 3;
    static constexpr int Size = BlockSize * BlockCount;

    // Block 1: farm description, biology and production targets.
    std::int32_t Reserved0;
    std::uint8_t Reserved4;
    ShortString<44> FullFarmName;
    ShortString<44> ManagerName;
    ShortString<12> FarmPhoneNo;
    ShortString<44> Add1;
    ShortString<44> Add2;
    ShortString<44> Add3;
    std::int16_t GestLen;
    std::int16_t GestVar;
    std::int16_t NurseLen;
    std::int16_t NurseVar;
    std::int16_t EstLen;
    std::int16_t EstVar;
    std::int16_t PdAt;
    std::int16_t GEnter;
    std::int16_t BredGilt;
    std::int16_t BoarOK;
    std::int16_t BoarGone;
    std::int16_t HerdSize;
    std::int16_t NumBred;
    std::int16_t PWFY;
    std::int16_t WTFS;
    double Perc7Day;
    double LSY;
    std::int16_t FR;
    std::int16_t PercRS;
    std::int16_t LactLen;
    std::int16_t NumWean;
    double WPerLit;
    double NBA;
    double TBorn;
    std::int16_t NumCull;
    std::int16_t OutPerMos;
    std::int16_t P0;
    std::int16_t P1;
    std::int16_t P2;
    std::int16_t P3;
    std::int16_t P4;
    std::int16_t P5;
    std::int16_t P6;
    std::int16_t P7Plus;
    ShortString<44> VetName;
    std::int16_t VisitInterval;
    ShortString<12> VetPhoneNo;
    std::uint8_t Unused401[BlockSize - 401];

    // Block 2: settings, breeder unit and the two growth stages.
    std::int32_t Reserved1265;
    std::uint8_t Reserved1269;
    double Reserved1270;
    std::uint8_t WeightsInKg; // 1: weights in kilograms
    std::uint8_t Reserved1279;
    std::uint8_t Reserved1280;
    ShortString<20> CurrencyName;
    double Reserved1302;
    double Reserved1310;
    std::uint8_t Reserved1318[6];
    std::int16_t Reserved1324;
    BreederSection Breeder;
    GrowthSection Nursery;
    GrowthSection Finisher;
    std::uint8_t Unused1784[2 * BlockSize - 1784];

    // Block 3: vaccination programme.
    std::int32_t Reserved2530;
    std::uint8_t Reserved2534;
    VaccineEntry Vaccines[8];
    std::uint8_t Unused2727[Size - 2727];

    // The built-in defaults: every byte zero except the defaults of the fields.
    static HerdParams defaults();

    const char *data() const { return reinterpret_cast<const char *>(this); }
    char *data() { return reinterpret_cast<char *>(this); }
    QByteArray toBytes() const { return QByteArray(data(), Size); }
    // False (and nothing changed) unless bytes holds exactly Size bytes.
    bool fromBytes(const QByteArray &bytes);

    // Replaces the programme with the rows whose name is not empty, packed from entry 1
    // in the given order; the rest of the area is zeroed. Rows beyond 8 used ones are
    // dropped.
    using VaccineRow = VaccineProgrammeRow;
    void setVaccineProgramme(const QList<VaccineRow> &rows);
};

#pragma pack(pop)

static_assert(sizeof(VaccineEntry) == 24);
static_assert(sizeof(BreederSection) == 66);
static_assert(sizeof(GrowthSection) == 196);
static_assert(sizeof(HerdParams) == HerdParams::Size);
static_assert(std::is_trivially_copyable_v<HerdParams>);
static_assert(std::is_standard_layout_v<HerdParams>);

static_assert(offsetof(VaccineEntry, B4Farrow) == 21);
static_assert(offsetof(VaccineEntry, VacWeek) == 22);

static_assert(offsetof(GrowthSection, Evap) == 56);
static_assert(offsetof(GrowthSection, WeightOut) == 61);
static_assert(offsetof(GrowthSection, ADFI) == 125);
static_assert(offsetof(GrowthSection, EquationPresent) == 133);
static_assert(offsetof(GrowthSection, EquationDate) == 135);
static_assert(offsetof(GrowthSection, EquationUnit) == 143);
static_assert(offsetof(GrowthSection, EquationGroup) == 156);
static_assert(offsetof(GrowthSection, EquationCount) == 160);
static_assert(offsetof(GrowthSection, B0) == 164);
static_assert(offsetof(GrowthSection, RSqr) == 188);

static_assert(offsetof(HerdParams, Reserved4) == 4);
static_assert(offsetof(HerdParams, FullFarmName) == 5);
static_assert(offsetof(HerdParams, ManagerName) == 50);
static_assert(offsetof(HerdParams, FarmPhoneNo) == 95);
static_assert(offsetof(HerdParams, Add1) == 108);
static_assert(offsetof(HerdParams, Add2) == 153);
static_assert(offsetof(HerdParams, Add3) == 198);
static_assert(offsetof(HerdParams, GestLen) == 243);
static_assert(offsetof(HerdParams, WTFS) == 271);
static_assert(offsetof(HerdParams, Perc7Day) == 273);
static_assert(offsetof(HerdParams, LSY) == 281);
static_assert(offsetof(HerdParams, FR) == 289);
static_assert(offsetof(HerdParams, NumWean) == 295);
static_assert(offsetof(HerdParams, WPerLit) == 297);
static_assert(offsetof(HerdParams, NBA) == 305);
static_assert(offsetof(HerdParams, TBorn) == 313);
static_assert(offsetof(HerdParams, NumCull) == 321);
static_assert(offsetof(HerdParams, OutPerMos) == 323);
static_assert(offsetof(HerdParams, P0) == 325);
static_assert(offsetof(HerdParams, P7Plus) == 339);
static_assert(offsetof(HerdParams, VetName) == 341);
static_assert(offsetof(HerdParams, VisitInterval) == 386);
static_assert(offsetof(HerdParams, VetPhoneNo) == 388);
static_assert(offsetof(HerdParams, Reserved1265) == 1265);
static_assert(offsetof(HerdParams, Reserved1270) == 1270);
static_assert(offsetof(HerdParams, WeightsInKg) == 1278);
static_assert(offsetof(HerdParams, CurrencyName) == 1281);
static_assert(offsetof(HerdParams, Reserved1302) == 1302);
static_assert(offsetof(HerdParams, Reserved1310) == 1310);
static_assert(offsetof(HerdParams, Reserved1318) == 1318);
static_assert(offsetof(HerdParams, Reserved1324) == 1324);
static_assert(offsetof(HerdParams, Breeder) == 1326);
static_assert(offsetof(HerdParams, Breeder) + offsetof(BreederSection, SpacePerSow) == 1332);
static_assert(offsetof(HerdParams, Breeder) + offsetof(BreederSection, NumMan) == 1340);
static_assert(offsetof(HerdParams, Breeder) + offsetof(BreederSection, CleanDays) == 1346);
static_assert(offsetof(HerdParams, Breeder) + offsetof(BreederSection, BoarInValue) == 1352);
static_assert(offsetof(HerdParams, Breeder) + offsetof(BreederSection, BoarPeriod) == 1368);
static_assert(offsetof(HerdParams, Breeder) + offsetof(BreederSection, SowInValue) == 1372);
static_assert(offsetof(HerdParams, Breeder) + offsetof(BreederSection, SowPeriod) == 1388);
static_assert(offsetof(HerdParams, Nursery) == 1392);
static_assert(offsetof(HerdParams, Finisher) == 1588);
static_assert(offsetof(HerdParams, Reserved2530) == 2530);
static_assert(offsetof(HerdParams, Reserved2534) == 2534);
static_assert(offsetof(HerdParams, Vaccines) == 2535);

// The block every program keeps for the farm or unit it works on. Zero until something
// reads parameters into it.
HerdParams &programHerdParams();

// Keeps the program-wide block as it was when made and puts it back when it goes away.
// A report window that reads the program folder's or another farm's parameters into the
// block holds one, so that sow entry, which reads the block in place, finds its own farm's
// parameters again afterwards.
class HerdParamsKeeper {
public:
    HerdParamsKeeper() : m_saved(programHerdParams()) {}
    ~HerdParamsKeeper() { programHerdParams() = m_saved; }
    HerdParamsKeeper(const HerdParamsKeeper &) = delete;
    HerdParamsKeeper &operator=(const HerdParamsKeeper &) = delete;

private:
    HerdParams m_saved;
};

// The routines of the ".PAM" files. A base is a full path without the extension:
// program folder + "KTParam", farm folder + "KTParam", or farm folder + unit name.
// Failures of the file system are raised as ParamFileError with a Thai message; nothing
// else is raised.
namespace RWParam {

// How long to keep trying a file that another workstation holds open: the number of
// further attempts after the first, and the upper bound of the random back-off in idle
// steps (stored as the settings keep it, a multiple of 1,000,000).
struct RetrySettings {
    int timeOutRound = 10;
    int zqTimeOut = 20'000'000;

    // The program's settings (TimeOutRound and zqTimeOut of the program state).
    static RetrySettings program();
};

class ParamFileError : public std::runtime_error {
public:
    explicit ParamFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// base + ".PAM", or the file in the same folder whose name matches it without regard to
// letter case.
QString paramFilePath(const QString &base);

// One open parameter file, closed when the object goes away.
class ParamFile {
public:
    explicit ParamFile(RetrySettings retry = RetrySettings::program());
    ~ParamFile();
    ParamFile(const ParamFile &) = delete;
    ParamFile &operator=(const ParamFile &) = delete;

    // Opens base + ".PAM" for reading and writing, waiting for a busy file as the retry
    // settings say; raises when it still cannot be opened. A missing file is first
    // created with the built-in defaults; no block in memory is touched by that.
    void OpenParamFile(const QString &base);
    // Reads or writes record `index` (0 to 2) between the file and the same block of
    // params. A read that fails leaves params unchanged.
    void ReadParamBlock(HerdParams &params, int index);
    void WriteParamBlock(const HerdParams &params, int index);
    void CloseParamFile();
    bool isOpen() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Reads the three blocks of base + ".PAM" into params; all or nothing. A missing file is
// first created with the built-in defaults, which are then what params holds.
void ReadHerdParams(const QString &base, HerdParams &params,
                    RetrySettings retry = RetrySettings::program());
// Writes the three blocks of params to base + ".PAM". A missing file is created and
// receives params (not the defaults); params is never changed.
void WriteHerdParams(const QString &base, const HerdParams &params,
                     RetrySettings retry = RetrySettings::program());
// Creates (or truncates) base + ".PAM" with the built-in defaults and sets params to
// them: after the call the parameters in memory are the defaults.
void CreateDefaultParams(const QString &base, HerdParams &params);

} // namespace RWParam

// The program folder's "KTParam" into programHerdParams(), as a report program reads it
// when it starts; a file that cannot be read is told and the block stays as it was.
void ReadProgramHerdParams(const core::GlobalContext &ctx);

} // namespace farmdata
