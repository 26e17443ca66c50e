#pragma once
// A markup tree written as one compact line, so tests compare whole trees:
//   p{'Bold':f1}                      a paragraph with one bold run
//   tr{td{p{'a'}} td(auto){...}}      a row of two cells
// Only fields that differ from their defaults are written.

#include <cstdio>
#include <string>

#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"

inline std::string DumpMarkup(const NMarkupElement& element);

inline std::string DumpText(const NString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    out += unit == u'\n' ? '|' : static_cast<char>(unit < 128 ? unit : '?');
  }
  return out;
}

inline std::string DumpHex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

inline std::string DumpSize(const NMarkupSize& size) {
  switch (size.kind) {
  case NMarkupSize::kPixels: return "px" + std::to_string(size.value);
  case NMarkupSize::kPercent: return "%" + std::to_string(size.value);
  default: return "m" + std::to_string(size.metric);
  }
}

// The background fields shared by every element.
inline std::string DumpBackground(const NMarkupElement& element) {
  std::string out;
  if (element.invert) out += ":invert";
  if (element.fillAlpha != 0) out += ":fillalpha" + std::to_string(element.fillAlpha);
  if (element.fillColour.Alpha != 0) out += ":fill" + DumpHex(element.fillColour.Value());
  return out;
}

inline std::string DumpRun(const NMarkupRun& run) {
  std::string out = "'" + DumpText(run.text) + "'";
  if (run.inlineElement != nullptr) out = DumpMarkup(*run.inlineElement);
  if (run.font != -1) out += ":f" + std::to_string(run.font);
  if (run.colour != -1) out += ":c" + std::to_string(run.colour);
  if (run.explicitColour.Alpha != 0) out += ":x" + DumpHex(run.explicitColour.Value());
  if (run.alpha != 255) out += ":a" + std::to_string(run.alpha);
  if (run.inverse) out += ":inv";
  return out;
}

inline std::string DumpChildren(const NMarkupContainer& container) {
  std::string out = "{";
  for (int32_t i = 0; i < container.GetChildCount(); ++i)
    out += (i > 0 ? " " : "") + DumpMarkup(*container.GetChild(i));
  return out + "}";
}

inline std::string DumpBox(const NMarkupBox& box) {
  std::string out;
  if (!box.width.IsNatural()) out += ":w" + DumpSize(box.width);
  if (!box.boxHeight.IsNatural()) out += ":h" + DumpSize(box.boxHeight);
  if (box.align != NMarkupBox::kLeft) out += ":align" + std::to_string(box.align);
  if (box.valign != NMarkupBox::kMiddle) out += ":valign" + std::to_string(box.valign);
  return out;
}

inline std::string DumpMarkup(const NMarkupElement& element) {
  if (auto* p = dynamic_cast<const NMarkupParagraph*>(&element)) {
    std::string out = "p";
    if (p->GetAlignment() != 0) out += ":align" + std::to_string(p->GetAlignment());
    if (p->IsSingleLine()) out += ":single";
    out += DumpBackground(*p) + "{";
    for (size_t i = 0; i < p->runs.size(); ++i) out += (i > 0 ? " " : "") + DumpRun(p->runs[i]);
    return out + "}";
  }
  if (auto* image = dynamic_cast<const NMarkupImage*>(&element))
    return "img" + std::to_string(image->kind) + "/" + std::to_string(image->value) + DumpBox(*image);
  if (auto* line = dynamic_cast<const NMarkupLine*>(&element)) {
    std::string out = "hline";
    if (!(line->width == NMarkupSize{NMarkupSize::kPercent, 100, 0})) out += ":w" + DumpSize(line->width);
    if (!line->boxHeight.IsNatural()) out += ":h" + DumpSize(line->boxHeight);
    return out + ":" + std::to_string(line->size) + "," + std::to_string(line->colour) + "," +
           std::to_string(line->alpha) + "," + std::to_string(line->hspace) + "," +
           std::to_string(line->vspace);
  }
  if (auto* r = dynamic_cast<const NMarkupRectangle*>(&element))
    return "rect" + DumpBox(*r) + ":" + DumpHex(r->colour.Value()) + "," + DumpHex(r->borderColour.Value());
  if (auto* ind = dynamic_cast<const NMarkupIndicator*>(&element)) {
    char values[96];
    std::snprintf(values, sizeof values, ":%g,%g,%g,%g", ind->value, ind->minimum, ind->maximum,
                  ind->middle);
    return "ind" + DumpBox(*ind) + ":" + DumpHex(ind->colour.Value()) + "," +
           DumpHex(ind->borderColour.Value()) + values;
  }
  if (auto* row = dynamic_cast<const NMarkupRow*>(&element)) {
    std::string out = "tr";
    if (!row->rowHeight.IsNatural()) out += ":h" + DumpSize(row->rowHeight);
    if (row->padding != 0) out += ":pad" + std::to_string(row->padding);
    if (row->cellSpaces != 0) out += ":spaces" + std::to_string(row->cellSpaces);
    if (row->border != 0) out += ":border" + std::to_string(row->border);
    if (row->borderAlpha != 255) out += ":ba" + std::to_string(row->borderAlpha);
    return out + DumpChildren(*row);
  }
  if (auto* cell = dynamic_cast<const NMarkupCell*>(&element)) {
    std::string out = "td";
    if (!(cell->width == NMarkupSize{NMarkupSize::kPercent, 0, 0})) out += ":w" + DumpSize(cell->width);
    if (cell->padding != 2) out += ":pad" + std::to_string(cell->padding);
    if (cell->border != 0) out += ":border" + std::to_string(cell->border);
    if (cell->borderAlpha != 255) out += ":ba" + std::to_string(cell->borderAlpha);
    if (cell->valign != NMarkupCell::kTop) out += ":valign" + std::to_string(cell->valign);
    if (cell->autosize) out += ":auto";
    return out + DumpBackground(*cell) + DumpChildren(*cell);
  }
  auto& container = dynamic_cast<const NMarkupContainer&>(element);
  return DumpChildren(container);
}

// The tree SetText builds from markup, with the text's children at the top.
inline std::string DumpParsed(const NString& markup, bool singleLine = false) {
  NMarkupText text;
  text.SetSingleLine(singleLine);
  text.SetText(markup);
  return DumpMarkup(text);
}
