/*
 * Turns fixed names into indices and pairs each name array with what a reader needs to use it. A
 * text goes from a FromName function to Find, which holds one KeywordSwitch per array; cursors and
 * thread priorities take their own way. Table bundles an array, its length, its fallback index and
 * that same FromName function into a constant NValueKeywordTable, and the accessors at the end
 * hand these out by reference. The order of an array is therefore its meaning: moving an entry
 * changes the index behind a name in both directions.
 */
#include "gui/descriptions/NStandardNames.h"

#include "text/strings/KeywordSwitch.h"

namespace NStandardNames {

// The position is the index, so a new icon belongs at the end, with kStdIconCount raised along
// with it. Too many names for the count do not compile, while too few leave null entries at the
// end. The range notes help counting: "add" is third in the group 10-19 and so has index 12.
const char* const kStdIcons[kStdIconCount] = {
    // 0-9
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle",
    "lefttriangle",
    // 10-19
    "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye",
    "rotate-left", "rotate-right",
    // 20-29
    "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize", "unmaximize",
    "minimize",
    // 30-39
    "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save", "saveas",
    "download", "upload",
    // 40-49
    "export", "import", "directory", "directoryup", "drive", "ok", "cancel", "enable", "pencil",
    "selector",
    // 50-59
    "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal", "snapvertical", "grid",
    "fadeout",
    // 60-69
    "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play", "mute", "pause",
    "record", "start",
    // 70-79
    "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong", "input", "sidechain",
    "output", "invertphase",
    // 80-89
    "panic", "sound", "zoomin", "zoomout", "zoomdefault", "parallel", "serial", "swap", "feedback",
    "bullet1",
    // 90-99
    "bullet2", "bullet3", "checkboxoff", "checkboxon", "checkboxgrayed", "www", "mail", "message",
    "phone", "video",
    // 100-109
    "audio", "midi", "facebook", "twitter", "youtube", "thumbup", "thumbdown", "starfull",
    "starempty", "heartfull",
    // 110-119
    "heartempty", "presets", "randomize", "process", "settings", "menu", "reset", "meters",
    "metervu", "analyse",
    // 120-129
    "normalize", "search", "dragndrop", "keyboard", "tap", "eq", "graph", "clock", "layout",
    "morphing",
    // 130-137
    "network", "link", "bypass", "user", "signal", "pin", "bell", "stepsequencer"};

// An index means something only together with its table: "arrow" is 0 here but 53 among the icons,
// and "eraser" is 7 here but 50 there. The nulls fill places 14 and 15, so code that walks the
// whole array must expect them.
const char* const kStdCursors[kStdCursorCount] = {
    "arrow",     "wait", "cross", "ibeam",   "link",    "no",     "pen",   "eraser",
    "selection", "move", "size",  "arrowud", "arrowlr", "hollow", nullptr, nullptr};

// This array and the vertical one both keep "Center" at 1, which their tables below use as the
// fallback.
const char* const kHorizontalObjectLayouts[3] = {"Left", "Center", "Right"};
const char* const kVerticalObjectLayouts[3] = {"Top", "Center", "Bottom"};

// The order is not strictly alphabetical: "Nynorsk" follows "Zulu" at 141, so a search that relies
// on sorted names would miss entries. An insertion before "English" would also shift the literal
// fallback 31 used by kLanguageTable.
const char* const kLanguages[kLanguageCount] = {
    // 0-9
    "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic",
    "Armenian",
    // 10-19
    "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani", "Bihari",
    "Bislama", "Breton",
    // 20-29
    "Bulgarian", "Burmese", "Byelorussian", "Cambodian", "Catalan", "Chinese", "Corsican",
    "Croatian", "Czech", "Danish",
    // 30-39
    "Dutch", "English", "Esperanto", "Estonian", "Faroese", "Fiji", "Finnish", "French", "Frisian",
    "Gaelic",
    // 40-49
    "Galician", "Georgian", "German", "Greek", "Greenlandic", "Guarani", "Gujarati", "Hausa",
    "Hebrew", "Hindi",
    // 50-59
    "Hungarian", "Icelandic", "Indonesian", "Interlingua", "Interlingue", "Inuktitut", "Inupiak",
    "Irish", "Italian", "Japanese",
    // 60-69
    "Javanese", "Kannada", "Kashmiri", "Kazakh", "Kinyarwanda", "Kirghiz", "Korean", "Kurdish",
    "Kurundi", "Laothian",
    // 70-79
    "Latin", "Latvian", "Lingala", "Lithuanian", "Macedonian", "Malagasy", "Malay", "Malayalam",
    "Maltese", "Maori",
    // 80-89
    "Marathi", "Moldavian", "Mongolian", "Nauru", "Nepali", "Norwegian", "Occitan", "Oriya",
    "Pashto", "Persian",
    // 90-99
    "Polish", "Portuguese", "Punjabi", "Quechua", "RhaetoRomance", "Romanian", "Russian", "Samoan",
    "Sangho", "Sanskrit",
    // 100-109
    "Serbian", "SerboCroatian", "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese", "Siswati",
    "Slovak", "Slovenian",
    // 110-119
    "Somali", "Spanish", "Sundanese", "Swahili", "Swedish", "Tagalog", "Tajik", "Tamil", "Tatar",
    "Telugu",
    // 120-129
    "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga", "Turkish", "Turkmen", "Twi", "Uigur",
    "Ukrainian",
    // 130-139
    "Urdu", "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof", "Xhosa", "Yiddish", "Yoruba",
    "Zhuang",
    // 140-141
    "Zulu", "Nynorsk"};

// The order is only roughly alphabetical, as "IvoryCoast" at 53 stands between "CostaRica" and
// "Croatia". Places are separate from those of the languages: "Tonga" is 214 here and 123 there.
const char* const kCountries[kCountryCount] = {
    // 0-9
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola",
    "Anguilla", "Antarctica", "AntiguaAndBarbuda",
    // 10-19
    "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan", "Bahamas", "Bahrain",
    "Bangladesh", "Barbados",
    // 20-29
    "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan", "Bolivia", "BosniaAndHerzegowina",
    "Botswana", "BouvetIsland",
    // 30-39
    "Brazil", "BritishIndianOceanTerritory", "BruneiDarussalam", "Bulgaria", "BurkinaFaso",
    "Burundi", "Cambodia", "Cameroon", "Canada", "CapeVerde",
    // 40-49
    "CaymanIslands", "CentralAfricanRepublic", "Chad", "Chile", "China", "ChristmasIsland",
    "CocosIslands", "Colombia", "Comoros", "DemocraticRepublicOfCongo",
    // 50-59
    "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast", "Croatia", "Cuba", "Cyprus",
    "CzechRepublic", "Denmark", "Djibouti",
    // 60-69
    "Dominica", "DominicanRepublic", "EastTimor", "Ecuador", "Egypt", "ElSalvador",
    "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia",
    // 70-79
    "FalklandIslands", "FaroeIslands", "Fiji", "Finland", "France", "MetropolitanFrance",
    "FrenchGuiana", "FrenchPolynesia", "FrenchSouthernTerritories", "Gabon",
    // 80-89
    "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada",
    "Guadeloupe", "Guam",
    // 90-99
    "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti", "HeardAndMcDonaldIslands", "Honduras",
    "HongKong", "Hungary", "Iceland",
    // 100-109
    "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel", "Italy", "Jamaica", "Japan",
    "Jordan",
    // 110-119
    "Kazakhstan", "Kenya", "Kiribati", "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait",
    "Kyrgyzstan", "Lao", "Latvia", "Lebanon",
    // 120-129
    "Lesotho", "Liberia", "LibyanArabJamahiriya", "Liechtenstein", "Lithuania", "Luxembourg",
    "Macau", "Macedonia", "Madagascar", "Malawi",
    // 130-139
    "Malaysia", "Maldives", "Mali", "Malta", "MarshallIslands", "Martinique", "Mauritania",
    "Mauritius", "Mayotte", "Mexico",
    // 140-149
    "Micronesia", "Moldova", "Monaco", "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar",
    "Namibia", "Nauru",
    // 150-159
    "Nepal", "Netherlands", "NetherlandsAntilles", "NewCaledonia", "NewZealand", "Nicaragua",
    "Niger", "Nigeria", "Niue", "NorfolkIsland",
    // 160-169
    "NorthernMarianaIslands", "Norway", "Oman", "Pakistan", "Palau", "PalestinianTerritory",
    "Panama", "PapuaNewGuinea", "Paraguay", "Peru",
    // 170-179
    "Philippines", "Pitcairn", "Poland", "Portugal", "PuertoRico", "Qatar", "Reunion", "Romania",
    "RussianFederation", "Rwanda",
    // 180-189
    "SaintKittsAndNevis", "StLucia", "StVincentAndTheGrenadines", "Samoa", "SanMarino",
    "SaoTomeAndPrincipe", "SaudiArabia", "Senegal", "Seychelles", "SierraLeone",
    // 190-199
    "Singapore", "Slovakia", "Slovenia", "SolomonIslands", "Somalia", "SouthAfrica",
    "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka", "StHelena",
    // 200-209
    "StPierreAndMiquelon", "Sudan", "Suriname", "SvalbardAndJanMayenIslands", "Swaziland", "Sweden",
    "Switzerland", "SyrianArabRepublic", "Taiwan", "Tajikistan",
    // 210-219
    "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga", "TrinidadAndTobago", "Tunisia", "Turkey",
    "Turkmenistan", "TurksAndCaicosIslands",
    // 220-229
    "Tuvalu", "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom", "UnitedStates",
    "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu",
    // 230-239
    "VaticanCityState", "Venezuela", "VietNam", "BritishVirginIslands", "USVirginIslands",
    "WallisAndFutunaIslands", "WesternSahara", "Yemen", "Yugoslavia", "Zambia",
    // 240-240
    "Zimbabwe"};

const char* const kCaptionTypes[4] = {"none", "small", "normal", "large"};
// "none" is both a real entry and the fallback, so a reader that must tell an unknown name from
// "none" has to test the look-up for -1 itself.
const char* const kModalValues[5] = {"none", "ok", "cancel", "yes", "no"};
const char* const kCheckBoxStates[3] = {"off", "on", "grayed"};

} // namespace NStandardNames

namespace {

using namespace NStandardNames;

// One keyword switch per table, built by its first look-up.
template <const auto& Names>
int32_t Find(const NString& text) {
  // The array is a template argument, so each table gets a static of its own instead of sharing
  // one. The language makes the first initialisation of a local static thread-safe, so concurrent
  // first look-ups need no lock here.
  static const KeywordSwitch keywords(Names);
  return keywords.Find(text);
}

// N is deduced from the array, so the count in the table cannot drift from the array's length. The
// fallback is a plain number and has to be a place inside the array, below N.
template <int32_t N>
constexpr NValueKeywordTable Table(const char* const (&names)[N], int32_t fallback,
                                   int32_t (*find)(const NString&)) {
  // Only pointers are stored. They stay valid because the arrays have static storage; an array
  // local to a function could not be used here.
  return NValueKeywordTable{names, N, fallback, find};
}

} // namespace

int32_t StdIconFromName(const NString& text) {
  return Find<kStdIcons>(text);
}
// kStdBitmaps is a reference to the style's own array, so the index found is a place in
// NStyleNames::kBitmaps and no second list has to be kept in step.
int32_t StdBitmapFromName(const NString& text) {
  return Find<kStdBitmaps>(text);
}
// Find would hand all 16 entries, the two nulls included, to the switch. Viewing the array as its
// first 14 entries avoids that, so the highest index found is 13, "hollow". A name given to one of
// the last two shapes is found only once kNamedCursorCount covers it.
int32_t StdCursorFromName(const NString& text) {
  // The named shapes open the table; the switch knows only them.
  static const KeywordSwitch keywords(
      reinterpret_cast<const char* const(&)[kNamedCursorCount]>(kStdCursors));
  return keywords.Find(text);
}
int32_t StdFontFromName(const NString& text) {
  return Find<kStdFonts>(text);
}
int32_t StdColorFromName(const NString& text) {
  return Find<kStdColors>(text);
}
// The two placement look-ups are not interchangeable: "Center" gives 1 in both, but "Top" gives -1
// here and 0 in the vertical one.
int32_t HorizontalObjectLayoutFromName(const NString& text) {
  return Find<kHorizontalObjectLayouts>(text);
}
int32_t VerticalObjectLayoutFromName(const NString& text) {
  return Find<kVerticalObjectLayouts>(text);
}
// The whole text must match, so "Georgian" gives 41 while "Georgia", a country, gives -1.
int32_t LanguageFromName(const NString& text) {
  return Find<kLanguages>(text);
}
int32_t CountryFromName(const NString& text) {
  return Find<kCountries>(text);
}
// Uses the look-up stored in the list's own table, so no second switch over the same names is
// built here.
int32_t ThreadPriorityFromName(const NString& text) {
  return NValueKeywordList::ThreadPriorities().find(text);
}
// The index is a place in NStyleNames::kElements; a change of order there changes the result here
// and the meaning of the fallback 2 in kControlTypeTable.
int32_t ControlTypeFromName(const NString& text) {
  return Find<kControlTypes>(text);
}
int32_t CaptionTypeFromName(const NString& text) {
  return Find<kCaptionTypes>(text);
}
int32_t ModalValueFromName(const NString& text) {
  return Find<kModalValues>(text);
}
int32_t CheckBoxStateFromName(const NString& text) {
  return Find<kCheckBoxStates>(text);
}
int32_t StyleMetricFromName(const NString& text) {
  return Find<kStyleMetrics>(text);
}

namespace NStandardNames {

namespace {

// These tables are constexpr, so they are complete before any dynamic initialisation runs and can
// be used from the constructors of other static objects. Only the switch behind the look-up is
// built later.
constexpr NValueKeywordTable kStdIconTable = Table(kStdIcons, 0, &StdIconFromName);
constexpr NValueKeywordTable kStdBitmapTable = Table(kStdBitmaps, 0, &StdBitmapFromName);
// The count comes out as 16, although the look-up finds only places 0 to 13. Whoever lists the
// names by this count has to skip the null entries.
constexpr NValueKeywordTable kStdCursorTable = Table(kStdCursors, 0, &StdCursorFromName);
constexpr NValueKeywordTable kStdFontTable = Table(kStdFonts, 0, &StdFontFromName);
// The fallback is 1 here, so an unknown colour name and the first colour of the table stay
// distinguishable after a read.
constexpr NValueKeywordTable kStdColorTable = Table(kStdColors, 1, &StdColorFromName);
constexpr NValueKeywordTable kHorizontalTable =
    Table(kHorizontalObjectLayouts, 1, &HorizontalObjectLayoutFromName);
constexpr NValueKeywordTable kVerticalTable =
    Table(kVerticalObjectLayouts, 1, &VerticalObjectLayoutFromName);
// "Default" and an unknown text differ here: the first is found at 0, the second falls back to 31.
// In the country table below both end at 0.
constexpr NValueKeywordTable kLanguageTable = Table(kLanguages, 31, &LanguageFromName);
constexpr NValueKeywordTable kCountryTable = Table(kCountries, 0, &CountryFromName);
constexpr NValueKeywordTable kControlTypeTable = Table(kControlTypes, 2, &ControlTypeFromName);
constexpr NValueKeywordTable kCaptionTypeTable = Table(kCaptionTypes, 0, &CaptionTypeFromName);
constexpr NValueKeywordTable kModalValueTable = Table(kModalValues, 0, &ModalValueFromName);
constexpr NValueKeywordTable kCheckBoxStateTable =
    Table(kCheckBoxStates, 0, &CheckBoxStateFromName);
constexpr NValueKeywordTable kStyleMetricTable = Table(kStyleMetrics, 0, &StyleMetricFromName);

} // namespace

// Each accessor returns the same object on every call, and it lives as long as the program, so
// callers may keep the reference.
const NValueKeywordTable& StdIcons() {
  return kStdIconTable;
}
const NValueKeywordTable& StdBitmaps() {
  return kStdBitmapTable;
}
const NValueKeywordTable& StdCursors() {
  return kStdCursorTable;
}
const NValueKeywordTable& StdFonts() {
  return kStdFontTable;
}
const NValueKeywordTable& StdColors() {
  return kStdColorTable;
}
const NValueKeywordTable& HorizontalObjectLayouts() {
  return kHorizontalTable;
}
const NValueKeywordTable& VerticalObjectLayouts() {
  return kVerticalTable;
}
const NValueKeywordTable& Languages() {
  return kLanguageTable;
}
const NValueKeywordTable& Countries() {
  return kCountryTable;
}
// Returns the very table whose look-up ThreadPriorityFromName calls, so names and indices of the
// priorities cannot disagree.
const NValueKeywordTable& ThreadPriorities() {
  return NValueKeywordList::ThreadPriorities();
}
const NValueKeywordTable& ControlTypes() {
  return kControlTypeTable;
}
const NValueKeywordTable& CaptionTypes() {
  return kCaptionTypeTable;
}
const NValueKeywordTable& ModalValues() {
  return kModalValueTable;
}
const NValueKeywordTable& CheckBoxStates() {
  return kCheckBoxStateTable;
}
const NValueKeywordTable& StyleMetrics() {
  return kStyleMetricTable;
}

} // namespace NStandardNames
