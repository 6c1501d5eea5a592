#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// What a person sees of a page, read from one tree built as a browser builds
// it: elements closed where HTML closes them (a new paragraph ends the one
// before, a row its cells, an end tag everything left open inside it, and an
// end tag with nothing to close is passed over), scripts, styles, comments,
// the title, form field text and hidden elements (the `hidden` attribute,
// display:none or visibility:hidden inline, templates) left out, character
// references resolved and runs of white space made one space.
//
// The text comes in blocks, as the eye groups it: a paragraph, a heading, a
// table row, a list item and their kin; text beside such elements inside a
// block element is a block of its own. Every block knows the element it is
// a child of, so that a reader can tell which blocks stand together (a
// result section, a card, a table) and which merely follow one another.
namespace VisiblePage {

struct Block
{
    qsizetype start = 0; // in the text
    qsizetype end = 0;
    int parent = 0;      // the element the block is a child of
    bool atRoot = false; // that element is the page itself (html, body, or none)
    bool heading = false; // the block is a heading (h1 to h6)
};

struct Page
{
    QString text;              // the blocks, one line each (or one space apart)
    std::vector<Block> blocks; // in page order
};

// Reads `markup` into `page`, folding the letter case when `lower`, with a
// line break between blocks when `blockBreaks` (else a space).
void read(QStringView markup, Page &page, bool lower, bool blockBreaks);

} // namespace VisiblePage
