#pragma once

#include "dataaccess/Field.h"

#include <vector>

namespace dac {
class Dataset;
}

// The declared fields of the data module's tables, in each dataset's order,
// with their titles, visibility, communication tags and accepted lengths.
namespace DMFields {

// Communication tags of fields and card boxes.
constexpr int kTagNone = 0;
constexpr int kTagPhone = 100;
constexpr int kTagMail = 200;
constexpr int kTagWeb = 300;
constexpr int kTagIcq = 400;

// MAIN with the looked-up GROUP_NAME, read from `groups`.
std::vector<dac::FieldDef> mainFields(dac::Dataset* groups);
std::vector<dac::FieldDef> groupFields();
std::vector<dac::FieldDef> treeLanguageFields();
std::vector<dac::FieldDef> schedulerFields();
std::vector<dac::FieldDef> businessLineFields();
std::vector<dac::FieldDef> orgRightFormFields();
std::vector<dac::FieldDef> jobPostFields();
std::vector<dac::FieldDef> journalFields();

} // namespace DMFields
