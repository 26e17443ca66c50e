/*
 * Holds fixed keyword lists and translates words into numbers. A list is used in three forms: the
 * array of names, a global look-up function that searches it, and a descriptor that bundles names,
 * count, fallback and look-up function for callers that handle tables in general. A word's
 * position in its array is its number, so the order of the entries carries meaning. Descriptors
 * are compile-time constants, while the structures used for searching are built at the first
 * look-up. Thread priorities are the exception: their descriptor belongs to NValueKeywordList and
 * is only passed on.
 */
#include "gui/NStandardNames.h"

#include "text/KeywordSwitch.h"

namespace NStandardNames {

// The position is the icon number, counted from 0: "left" is 0, "close" is 26 and "stepsequencer"
// is 137. A name put in the middle would renumber the icons after it, so additions belong at the
// end, with kStdIconCount raised to match. Pairs do not keep one order throughout: "left" stands
// before "right", but "righttriangle" (8) stands before "lefttriangle" (9). The check box icons,
// 92 to 94, run off, on, grayed, the same order as kCheckBoxStates.
const char* const kStdIcons[kStdIconCount] = {
    "left",       "right",          "up",           "down",          "leftthin",
    "rightthin",  "upthin",         "downthin",     "righttriangle", "lefttriangle",
    "uptriangle", "downtriangle",   "add",          "delete",        "duplicate",
    "report",     "list",           "eye",          "rotate-left",   "rotate-right",
    "reorder",    "sort",           "sortdown",     "minus",         "mul",
    "div",        "close",          "maximize",     "unmaximize",    "minimize",
    "help",       "collapse",       "collapseh",    "fullscreen",    "showpopup",
    "load",       "save",           "saveas",       "download",      "upload",
    "export",     "import",         "directory",    "directoryup",   "drive",
    "ok",         "cancel",         "enable",       "pencil",        "selector",
    "eraser",     "hand",           "aim",          "arrow",         "undo",
    "redo",       "snaphorizontal", "snapvertical", "grid",          "fadeout",
    "fadein",     "lock",           "unlock",       "clipboardcopy", "clipboardpaste",
    "play",       "mute",           "pause",        "record",        "start",
    "stop",       "repeat",         "rewindleft",   "rewindright",   "nextsong",
    "prevsong",   "input",          "sidechain",    "output",        "invertphase",
    "panic",      "sound",          "zoomin",       "zoomout",       "zoomdefault",
    "parallel",   "serial",         "swap",         "feedback",      "bullet1",
    "bullet2",    "bullet3",        "checkboxoff",  "checkboxon",    "checkboxgrayed",
    "www",        "mail",           "message",      "phone",         "video",
    "audio",      "midi",           "facebook",     "twitter",       "youtube",
    "thumbup",    "thumbdown",      "starfull",     "starempty",     "heartfull",
    "heartempty", "presets",        "randomize",    "process",       "settings",
    "menu",       "reset",          "meters",       "metervu",       "analyse",
    "normalize",  "search",         "dragndrop",    "keyboard",      "tap",
    "eq",         "graph",          "clock",        "layout",        "morphing",
    "network",    "link",           "bypass",       "user",          "signal",
    "pin",        "bell",           "stepsequencer"};

// "arrow" is 0 and "hollow" is 13. Entries 14 and 15 are null, so code that walks the array must
// test an entry before using it as a string. The named shapes have to stay together at the front,
// because StdCursorFromName searches only a leading part of the array. The numbers are unrelated
// to the icon numbers: "eraser" is 7 here and 50 in kStdIcons.
const char* const kStdCursors[kStdCursorCount] = {
    "arrow",     "wait", "cross", "ibeam",   "link",    "no",     "pen",   "eraser",
    "selection", "move", "size",  "arrowud", "arrowlr", "hollow", nullptr, nullptr};

// "Center" is 1, and kHorizontalTable names that 1 as its fallback, so a change of order here has
// to be carried over there.
const char* const kHorizontalObjectLayouts[3] = {"Left", "Center", "Right"};
// Runs parallel to the horizontal list: 0 is the near edge, 1 the middle and 2 the far edge in
// both.
const char* const kVerticalObjectLayouts[3] = {"Top", "Center", "Bottom"};

// 142 names whose order looks alphabetical but must not be re-sorted, since the positions are the
// numbers. "Default" is 0, "C" is 1, "English" is 31, and "Nynorsk" stands last at 141, far from
// "Norwegian" at 85. Moving "Nynorsk" up behind "Norwegian" would shift the languages from
// "Occitan" on by one. An entry inserted before "English" would also make the fallback 31 in
// kLanguageTable point at another language.
const char* const kLanguages[kLanguageCount] = {
    "Default",     "C",          "Abkhazian",   "Afan",      "Afar",          "Afrikaans",
    "Albanian",    "Amharic",    "Arabic",      "Armenian",  "Assamese",      "Aymara",
    "Azerbaijani", "Bashkir",    "Basque",      "Bengali",   "Bhutani",       "Bihari",
    "Bislama",     "Breton",     "Bulgarian",   "Burmese",   "Byelorussian",  "Cambodian",
    "Catalan",     "Chinese",    "Corsican",    "Croatian",  "Czech",         "Danish",
    "Dutch",       "English",    "Esperanto",   "Estonian",  "Faroese",       "Fiji",
    "Finnish",     "French",     "Frisian",     "Gaelic",    "Galician",      "Georgian",
    "German",      "Greek",      "Greenlandic", "Guarani",   "Gujarati",      "Hausa",
    "Hebrew",      "Hindi",      "Hungarian",   "Icelandic", "Indonesian",    "Interlingua",
    "Interlingue", "Inuktitut",  "Inupiak",     "Irish",     "Italian",       "Japanese",
    "Javanese",    "Kannada",    "Kashmiri",    "Kazakh",    "Kinyarwanda",   "Kirghiz",
    "Korean",      "Kurdish",    "Kurundi",     "Laothian",  "Latin",         "Latvian",
    "Lingala",     "Lithuanian", "Macedonian",  "Malagasy",  "Malay",         "Malayalam",
    "Maltese",     "Maori",      "Marathi",     "Moldavian", "Mongolian",     "Nauru",
    "Nepali",      "Norwegian",  "Occitan",     "Oriya",     "Pashto",        "Persian",
    "Polish",      "Portuguese", "Punjabi",     "Quechua",   "RhaetoRomance", "Romanian",
    "Russian",     "Samoan",     "Sangho",      "Sanskrit",  "Serbian",       "SerboCroatian",
    "Sesotho",     "Setswana",   "Shona",       "Sindhi",    "Singhalese",    "Siswati",
    "Slovak",      "Slovenian",  "Somali",      "Spanish",   "Sundanese",     "Swahili",
    "Swedish",     "Tagalog",    "Tajik",       "Tamil",     "Tatar",         "Telugu",
    "Thai",        "Tibetan",    "Tigrinya",    "Tonga",     "Tsonga",        "Turkish",
    "Turkmen",     "Twi",        "Uigur",       "Ukrainian", "Urdu",          "Uzbek",
    "Vietnamese",  "Volapuk",    "Welsh",       "Wolof",     "Xhosa",         "Yiddish",
    "Yoruba",      "Zhuang",     "Zulu",        "Nynorsk"};

// 241 names, from "Default" at 0 to "Zimbabwe" at 240; "Austria" is 14 and "UnitedStates" is 225.
// Names of several words are written together without spaces. The order is only roughly
// alphabetical: "IvoryCoast" stands between "CostaRica" and "Croatia", so a position cannot be
// worked out from the spelling. Too many entries for kCountryCount do not compile, but too few do:
// the language fills the rest with null pointers and gives no error.
const char* const kCountries[kCountryCount] = {"Default",
                                               "Afghanistan",
                                               "Albania",
                                               "Algeria",
                                               "AmericanSamoa",
                                               "Andorra",
                                               "Angola",
                                               "Anguilla",
                                               "Antarctica",
                                               "AntiguaAndBarbuda",
                                               "Argentina",
                                               "Armenia",
                                               "Aruba",
                                               "Australia",
                                               "Austria",
                                               "Azerbaijan",
                                               "Bahamas",
                                               "Bahrain",
                                               "Bangladesh",
                                               "Barbados",
                                               "Belarus",
                                               "Belgium",
                                               "Belize",
                                               "Benin",
                                               "Bermuda",
                                               "Bhutan",
                                               "Bolivia",
                                               "BosniaAndHerzegowina",
                                               "Botswana",
                                               "BouvetIsland",
                                               "Brazil",
                                               "BritishIndianOceanTerritory",
                                               "BruneiDarussalam",
                                               "Bulgaria",
                                               "BurkinaFaso",
                                               "Burundi",
                                               "Cambodia",
                                               "Cameroon",
                                               "Canada",
                                               "CapeVerde",
                                               "CaymanIslands",
                                               "CentralAfricanRepublic",
                                               "Chad",
                                               "Chile",
                                               "China",
                                               "ChristmasIsland",
                                               "CocosIslands",
                                               "Colombia",
                                               "Comoros",
                                               "DemocraticRepublicOfCongo",
                                               "PeoplesRepublicOfCongo",
                                               "CookIslands",
                                               "CostaRica",
                                               "IvoryCoast",
                                               "Croatia",
                                               "Cuba",
                                               "Cyprus",
                                               "CzechRepublic",
                                               "Denmark",
                                               "Djibouti",
                                               "Dominica",
                                               "DominicanRepublic",
                                               "EastTimor",
                                               "Ecuador",
                                               "Egypt",
                                               "ElSalvador",
                                               "EquatorialGuinea",
                                               "Eritrea",
                                               "Estonia",
                                               "Ethiopia",
                                               "FalklandIslands",
                                               "FaroeIslands",
                                               "Fiji",
                                               "Finland",
                                               "France",
                                               "MetropolitanFrance",
                                               "FrenchGuiana",
                                               "FrenchPolynesia",
                                               "FrenchSouthernTerritories",
                                               "Gabon",
                                               "Gambia",
                                               "Georgia",
                                               "Germany",
                                               "Ghana",
                                               "Gibraltar",
                                               "Greece",
                                               "Greenland",
                                               "Grenada",
                                               "Guadeloupe",
                                               "Guam",
                                               "Guatemala",
                                               "Guinea",
                                               "GuineaBissau",
                                               "Guyana",
                                               "Haiti",
                                               "HeardAndMcDonaldIslands",
                                               "Honduras",
                                               "HongKong",
                                               "Hungary",
                                               "Iceland",
                                               "India",
                                               "Indonesia",
                                               "Iran",
                                               "Iraq",
                                               "Ireland",
                                               "Israel",
                                               "Italy",
                                               "Jamaica",
                                               "Japan",
                                               "Jordan",
                                               "Kazakhstan",
                                               "Kenya",
                                               "Kiribati",
                                               "DemocraticRepublicOfKorea",
                                               "RepublicOfKorea",
                                               "Kuwait",
                                               "Kyrgyzstan",
                                               "Lao",
                                               "Latvia",
                                               "Lebanon",
                                               "Lesotho",
                                               "Liberia",
                                               "LibyanArabJamahiriya",
                                               "Liechtenstein",
                                               "Lithuania",
                                               "Luxembourg",
                                               "Macau",
                                               "Macedonia",
                                               "Madagascar",
                                               "Malawi",
                                               "Malaysia",
                                               "Maldives",
                                               "Mali",
                                               "Malta",
                                               "MarshallIslands",
                                               "Martinique",
                                               "Mauritania",
                                               "Mauritius",
                                               "Mayotte",
                                               "Mexico",
                                               "Micronesia",
                                               "Moldova",
                                               "Monaco",
                                               "Mongolia",
                                               "Montserrat",
                                               "Morocco",
                                               "Mozambique",
                                               "Myanmar",
                                               "Namibia",
                                               "Nauru",
                                               "Nepal",
                                               "Netherlands",
                                               "NetherlandsAntilles",
                                               "NewCaledonia",
                                               "NewZealand",
                                               "Nicaragua",
                                               "Niger",
                                               "Nigeria",
                                               "Niue",
                                               "NorfolkIsland",
                                               "NorthernMarianaIslands",
                                               "Norway",
                                               "Oman",
                                               "Pakistan",
                                               "Palau",
                                               "PalestinianTerritory",
                                               "Panama",
                                               "PapuaNewGuinea",
                                               "Paraguay",
                                               "Peru",
                                               "Philippines",
                                               "Pitcairn",
                                               "Poland",
                                               "Portugal",
                                               "PuertoRico",
                                               "Qatar",
                                               "Reunion",
                                               "Romania",
                                               "RussianFederation",
                                               "Rwanda",
                                               "SaintKittsAndNevis",
                                               "StLucia",
                                               "StVincentAndTheGrenadines",
                                               "Samoa",
                                               "SanMarino",
                                               "SaoTomeAndPrincipe",
                                               "SaudiArabia",
                                               "Senegal",
                                               "Seychelles",
                                               "SierraLeone",
                                               "Singapore",
                                               "Slovakia",
                                               "Slovenia",
                                               "SolomonIslands",
                                               "Somalia",
                                               "SouthAfrica",
                                               "SouthGeorgiaAndTheSouthSandwichIslands",
                                               "Spain",
                                               "SriLanka",
                                               "StHelena",
                                               "StPierreAndMiquelon",
                                               "Sudan",
                                               "Suriname",
                                               "SvalbardAndJanMayenIslands",
                                               "Swaziland",
                                               "Sweden",
                                               "Switzerland",
                                               "SyrianArabRepublic",
                                               "Taiwan",
                                               "Tajikistan",
                                               "Tanzania",
                                               "Thailand",
                                               "Togo",
                                               "Tokelau",
                                               "Tonga",
                                               "TrinidadAndTobago",
                                               "Tunisia",
                                               "Turkey",
                                               "Turkmenistan",
                                               "TurksAndCaicosIslands",
                                               "Tuvalu",
                                               "Uganda",
                                               "Ukraine",
                                               "UnitedArabEmirates",
                                               "UnitedKingdom",
                                               "UnitedStates",
                                               "UnitedStatesMinorOutlyingIslands",
                                               "Uruguay",
                                               "Uzbekistan",
                                               "Vanuatu",
                                               "VaticanCityState",
                                               "Venezuela",
                                               "VietNam",
                                               "BritishVirginIslands",
                                               "USVirginIslands",
                                               "WallisAndFutunaIslands",
                                               "WesternSahara",
                                               "Yemen",
                                               "Yugoslavia",
                                               "Zambia",
                                               "Zimbabwe"};

// Ordered by size, so the numbers grow with the caption: "none" is 0, "small" 1, "normal" 2 and
// "large" 3.
const char* const kCaptionTypes[4] = {"none", "small", "normal", "large"};
// "ok" is 1 and "cancel" is 2 here, but they are 45 and 46 in kStdIcons, so a number has a meaning
// only together with its table.
const char* const kModalValues[5] = {"none", "ok", "cancel", "yes", "no"};
// Three states, so the number does not fit a bool: "on" is 1 and "grayed" is 2, and both would
// count as true.
const char* const kCheckBoxStates[3] = {"off", "on", "grayed"};

} // namespace NStandardNames

namespace {

using namespace NStandardNames;

// One keyword switch per table, built by its first look-up.
template <const auto& Names>
int32_t Find(const NString& text) {
  // The array itself is the template argument, so a different table means a different
  // instantiation with a static switch of its own. The switch is built at the first call; a thread
  // that arrives meanwhile waits until it is finished, and later calls only search. This also
  // keeps equal words of different tables apart: "cancel" is 46 through kStdIcons and 2 through
  // kModalValues.
  static const KeywordSwitch keywords(Names);
  // The answer of the switch goes to the caller unchanged, also for a text that is not in the
  // table. The table's fallback is not applied here; it is found only in the descriptor.
  return keywords.Find(text);
}

// The array is taken by reference so that N is deduced from its type, and the count in the
// descriptor cannot drift from the array when a name is added. The fallback has no such tie: it is
// a bare index that is not compared with N, so whoever shortens or reorders a list has to look at
// its fallback too.
template <int32_t N>
constexpr NValueKeywordTable Table(const char* const (&names)[N], int32_t fallback,
                                   int32_t (*find)(const NString&)) {
  // The braces fill the fields by position, so this order has to match the declaration of
  // NValueKeywordTable.
  return NValueKeywordTable{names, N, fallback, find};
}

} // namespace

// The look-ups are global while the arrays live in NStandardNames. The using directive in the
// unnamed namespace above also reaches this part of the file, which is why the arrays can be named
// without a prefix. These are plain functions of one signature, so that their addresses can be
// stored in the descriptors further down.
int32_t StdIconFromName(const NString& text) {
  return Find<kStdIcons>(text);
}
int32_t StdBitmapFromName(const NString& text) {
  return Find<kStdBitmaps>(text);
}
// Does not go through Find, because the whole array ends in null entries that are no keywords. The
// cast only views the same array under a shorter length: nothing is copied, and the numbers stay
// the same, so "ibeam" is 3 here as in kStdCursors. kNamedCursorCount has to cover exactly the
// names before the first null; a larger value would hand null to the switch, and a smaller one
// would hide the last names.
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
// The two alignment look-ups are not interchangeable: "Center" is 1 in both lists, but "Left" is
// only in this one and "Top" only in the vertical one.
int32_t HorizontalObjectLayoutFromName(const NString& text) {
  return Find<kHorizontalObjectLayouts>(text);
}
int32_t VerticalObjectLayoutFromName(const NString& text) {
  return Find<kVerticalObjectLayouts>(text);
}
// Works on the names as spelled in kLanguages: "English" gives 31. Short codes such as "en" are
// not in the list.
int32_t LanguageFromName(const NString& text) {
  return Find<kLanguages>(text);
}
// Some words are both a language and a country, with different numbers: "Fiji" is 35 in kLanguages
// and 72 in kCountries. A number from one look-up must not be used with the other table.
int32_t CountryFromName(const NString& text) {
  return Find<kCountries>(text);
}
// Calls the look-up function stored in the descriptor that NValueKeywordList holds. There is no
// list of priorities here that would have to be kept in step with that one.
int32_t ThreadPriorityFromName(const NString& text) {
  return NValueKeywordList::ThreadPriorities().find(text);
}
int32_t ControlTypeFromName(const NString& text) {
  return Find<kControlTypes>(text);
}
int32_t CaptionTypeFromName(const NString& text) {
  return Find<kCaptionTypes>(text);
}
// "yes" gives 3 and "no" gives 4, so the result has to be compared with a particular number;
// tested for non-zero, a refusal would look like consent.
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

// Made from the addresses of the array and the look-up function, which are known at compile time,
// so the descriptor is ready before any start-up code runs, and no keyword switch is built for it
// until a look-up is called. The fallback 0 is an actual icon, "left", and not an empty one.
constexpr NValueKeywordTable kStdIconTable = Table(kStdIcons, 0, &StdIconFromName);
constexpr NValueKeywordTable kStdBitmapTable = Table(kStdBitmaps, 0, &StdBitmapFromName);
// The count covers the null entries at the end, while the look-up function knows only the named
// shapes. A loop over this table therefore meets entries that no text can lead to. The fallback 0
// is "arrow".
constexpr NValueKeywordTable kStdCursorTable = Table(kStdCursors, 0, &StdCursorFromName);
constexpr NValueKeywordTable kStdFontTable = Table(kStdFonts, 0, &StdFontFromName);
// The fallback is the second colour of the list, not the first, so exchanging the leading entries
// of kStdColors would change it.
constexpr NValueKeywordTable kStdColorTable = Table(kStdColors, 1, &StdColorFromName);
// Index 1 is "Center"; a 0 here would mean "Left".
constexpr NValueKeywordTable kHorizontalTable =
    Table(kHorizontalObjectLayouts, 1, &HorizontalObjectLayoutFromName);
// Index 1 is "Center" here as well; a 0 would mean "Top".
constexpr NValueKeywordTable kVerticalTable =
    Table(kVerticalObjectLayouts, 1, &VerticalObjectLayoutFromName);
// 31 is the position of "English" in kLanguages, counted from 0, so the fallback is a particular
// language and not the entry "Default". The number has to be changed by hand when an entry is
// added or removed before "English".
constexpr NValueKeywordTable kLanguageTable = Table(kLanguages, 31, &LanguageFromName);
// Unlike the languages, the countries fall back to entry 0, which is "Default" and names no
// country.
constexpr NValueKeywordTable kCountryTable = Table(kCountries, 0, &CountryFromName);
// The fallback is the third entry of kControlTypes, as positions count from 0.
constexpr NValueKeywordTable kControlTypeTable = Table(kControlTypes, 2, &ControlTypeFromName);
constexpr NValueKeywordTable kCaptionTypeTable = Table(kCaptionTypes, 0, &CaptionTypeFromName);
// The fallback 0 is "none", which is neither consent ("ok" 1, "yes" 3) nor refusal ("cancel" 2,
// "no" 4).
constexpr NValueKeywordTable kModalValueTable = Table(kModalValues, 0, &ModalValueFromName);
// The fallback 0 is "off", so it is one of the two plain states and not "grayed".
constexpr NValueKeywordTable kCheckBoxStateTable =
    Table(kCheckBoxStates, 0, &CheckBoxStateFromName);
constexpr NValueKeywordTable kStyleMetricTable = Table(kStyleMetrics, 0, &StyleMetricFromName);

} // namespace

// The descriptors above are local to this file, so other files reach them through functions like
// this one. What is returned refers to a single constant that lives as long as the program:
// callers may keep the address, and the same table has the same address at each call.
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
// A caller that holds only this reference can still search the list: the stored pointer leads to
// LanguageFromName and from there to the switch in Find. "German" ends as 42 on this way just as
// in a direct call.
const NValueKeywordTable& Languages() {
  return kLanguageTable;
}
const NValueKeywordTable& Countries() {
  return kCountryTable;
}
// Passes on the descriptor of NValueKeywordList, the same one ThreadPriorityFromName searches, so
// both ways agree on the numbers.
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
