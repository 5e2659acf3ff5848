#pragma once
// Exceptions, format settings and the format/convert/text routines of the run time.
// Text is UTF-8; every routine that counts, pads or slices counts characters.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  ~Exception() override = default;
  const char* what() const noexcept override { return Message.c_str(); }
  virtual std::string ClassName() const { return "Exception"; }
  std::string Message;
};

#define KORVA_EXCEPTION(name, base)                          \
  class name : public base {                                 \
   public:                                                   \
    using base::base;                                        \
    std::string ClassName() const override { return #name; } \
  }

// The silent abort: ends an operation after its own message; shows nothing.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  std::string ClassName() const override { return "EAbort"; }
};
KORVA_EXCEPTION(EConvertError, Exception);
KORVA_EXCEPTION(EVariantError, Exception);
KORVA_EXCEPTION(EDatabaseError, Exception);
KORVA_EXCEPTION(EListError, Exception);
KORVA_EXCEPTION(EInOutError, Exception);
KORVA_EXCEPTION(EComponentError, Exception);

[[noreturn]] void Abort();

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "";
  std::string TimePMString = "";
  std::string CurrencyString = "R$";  // money as "R$ 1.234,50", negative "-R$ 1.234,50"
  int CurrencyDecimals = 2;
  std::vector<std::string> ShortMonthNames{"jan", "fev", "mar", "abr", "mai", "jun",
                                           "jul", "ago", "set", "out", "nov", "dez"};
  std::vector<std::string> LongMonthNames{"janeiro",  "fevereiro", "março",    "abril",
                                          "maio",     "junho",     "julho",    "agosto",
                                          "setembro", "outubro",   "novembro", "dezembro"};
  std::vector<std::string> ShortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  std::vector<std::string> LongDayNames{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                        "quinta-feira", "sexta-feira",   "sábado"};
};
// The workstation's settings: a Brazilian workstation. Tests may change it.
extern TFormatSettings FormatSettings;

// Numbers
std::string FormatFloat(const std::string& mask, double value);
std::string FormatFloat(const std::string& mask, double value, const TFormatSettings& fs);
std::string FormatCurr(const std::string& mask, double value);
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs);
std::string FloatToStr(double value);  // shortest text, up to 15 significant digits
std::string FloatToStr(double value, const TFormatSettings& fs);
std::string IntToStr(int64_t value);
std::string IntToHex(int64_t value, int digits);
int StrToInt(const std::string& s);  // EConvertError: "'x' is not a valid integer value"
int StrToIntDef(const std::string& s, int def);
bool TryStrToInt(const std::string& s, int& out);
int64_t StrToInt64(const std::string& s);
int64_t StrToInt64Def(const std::string& s, int64_t def);
double StrToFloat(const std::string& s);  // EConvertError: "'x' is not a valid floating point value"
double StrToFloat(const std::string& s, const TFormatSettings& fs);
double StrToFloatDef(const std::string& s, double def);
bool TryStrToFloat(const std::string& s, double& out);
bool TryStrToFloat(const std::string& s, double& out, const TFormatSettings& fs);
double RoundTo(double value, int digit);  // digit -2 = two decimals, half away from zero
double SimpleRoundTo(double value, int digit = -2);
int64_t Round(double value);  // banker's rounding, as the run time's Round
int64_t Trunc(double value);
double Frac(double value);
double Int(double value);

// Dates
std::string FormatDateTime(const std::string& format, TDateTime dt);
std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& fs);
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);
TDateTime StrToDate(const std::string& s);  // EConvertError: "'x' is not a valid date"
TDateTime StrToDateDef(const std::string& s, TDateTime def);
bool TryStrToDate(const std::string& s, TDateTime& out);
TDateTime StrToTime(const std::string& s);
TDateTime StrToDateTime(const std::string& s);
bool TryStrToDateTime(const std::string& s, TDateTime& out);

// Text (characters, not bytes; positions are 1-based as in the original)
std::string Trim(const std::string& s);  // removes every character up to U+0020 at both ends
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string UpperCase(const std::string& s);  // ASCII letters only
std::string LowerCase(const std::string& s);
std::string AnsiUpperCase(const std::string& s);  // accented letters too
std::string AnsiLowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);  // ASCII case-insensitive
int CompareText(const std::string& a, const std::string& b);
bool AnsiSameText(const std::string& a, const std::string& b);
int Length(const std::string& s);                              // characters
std::string Copy(const std::string& s, int index, int count);  // 1-based, characters
int Pos(const std::string& sub, const std::string& s);         // 1-based character index, 0 when absent
int PosEx(const std::string& sub, const std::string& s, int offset);
std::string Delete(const std::string& s, int index, int count);
std::string Insert(const std::string& sub, const std::string& s, int index);
std::string StringOfChar(const std::string& ch, int count);  // ch is one character (UTF-8)
std::string LeftStr(const std::string& s, int count);
std::string RightStr(const std::string& s, int count);
std::string QuotedStr(const std::string& s);  // 'x' with quotes doubled
std::string AnsiQuotedStr(const std::string& s, char quote);
std::string AnsiDequotedStr(const std::string& s, char quote);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(const std::string& s, const std::string& from, const std::string& to, int flags);

std::string Format(const std::string& fmt, const std::vector<Variant>& args);  // %s %d %f %.2f %n ...

// Files and folders
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
std::string ExtractFilePath(const std::string& path);  // with the trailing separator
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);
std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string GetEnvironmentVariable(const std::string& name);
