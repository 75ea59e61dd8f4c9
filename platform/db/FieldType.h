/*
 * Column types a Field can hold; bind replaces a field's type from server metadata.
 */
#pragma once

namespace velmora::db {

enum class FieldType { Integer, Float, Text, Date, Time, DateTime, Blob };

}  // namespace velmora::db
