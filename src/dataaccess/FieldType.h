/*
 * Names the value kinds by which `Field` picks its text handling.
 */
#pragma once

namespace dac {

enum class FieldType
{
    Unknown,
    String,
    SmallInt,
    Integer,
    BigInt,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Boolean,
    Numeric
};

} // namespace dac
