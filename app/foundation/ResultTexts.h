#pragma once

#include "ResultCodes.h"

#include <QString>

#include <cstdint>

// User text of a result code, translated; codes without a text of their own name the code.
QString GetErrorText(uint32_t nCode);

// User text of an operation, translated; empty for operations that have none.
QString GetOperateTypeText(EMUN_OPERATE_TYPE eType);
