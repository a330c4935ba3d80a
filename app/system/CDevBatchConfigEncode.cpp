/*
 * Applies one spreadsheet row's video encoding settings (compression, smart encoding and
 * main-stream value) to a device's reachable channels and turns the outcome into result text.
 * ProcessEncodeRow reads the row's cells and ModifyEncode validates them. ModifyEncode then logs
 * in and, per channel, reads, patches and writes back the "Encode" and "SmartEncode" records as
 * raw byte buffers, while EncodeResultText formats what came back. Partial failures are packed
 * into one code: BATCH_ENCODE_PAIR in the top byte and failed-channel counts in the low 24 bits. A
 * changed smart-encoding setting makes ModifyEncode reboot the device once at the end.
 */
#include "CDevBatchConfig.h"

#include "BatchCells.h"

#include "device/BatchSdk.h"

#include "foundation/ResultTexts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr size_t ENCODE_TEXT_SIZE = 32768;
constexpr int STATE_WAIT_MS = 3000;
constexpr int CONFIG_WAIT_MS = 5000;
constexpr int SMART_SET_WAIT_MS = 8000;
constexpr char ENCODE_NAME[] = "Encode";
constexpr char SMART_NAME[] = "SmartEncode";
constexpr int32_t PROFILE_MAIN = 2;

void PutInt(std::vector<char>& vecRecord, int nOffset, int32_t nValue)
{
    // memcpy writes the value at any byte offset without the record having to be aligned for
    // int32_t; the offset must leave four bytes inside the vector.
    std::memcpy(vecRecord.data() + nOffset, &nValue, sizeof(nValue));
}

int32_t GetInt(const std::vector<char>& vecRecord, int nOffset)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, vecRecord.data() + nOffset, sizeof(nValue));
    return nValue;
}

} // namespace

int CDevBatchConfig::SmartEncodeFromText(const QString& strText)
{
    // The column's own message names "TRUE" and "FALSE": compared trimmed, in any letter case.
    const QString strValue = strText.trimmed().toLower();
    // 2 and 3 are neither 0 nor 1, so ModifyEncode rejects an empty or unknown cell with
    // ERR_BATCH_SMART_ENCODE.
    if (strValue.isEmpty())
        return 2;
    if (strValue == "false")
        return 0;
    if (strValue == "true")
        return 1;
    return 3;
}

QString CDevBatchConfig::EncodeResultText(uint32_t nResult, bool bRebootOk)
{
    const bool bPair = (nResult & 0xFF000000u) == BATCH_ENCODE_PAIR;
    // A plain code, or zero with a good reboot, goes through the shared error texts. A zero result
    // with a failed reboot falls through to the count text with both counts 0.
    if (!bPair && (nResult != 0 || bRebootOk))
        return GetErrorText(nResult);
    // A failed reboot is reported also when every channel succeeded.
    const uint32_t nCounts = nResult & 0xFFFFFFu;
    QString strText = QCoreApplication::translate(
                          "QObject", "Config compression error channel num: %1, Config smart encode error channel num: %2")
                          .arg(nCounts / 1000)
                          .arg(nCounts % 1000);
    if (!bRebootOk)
        strText += ", " + QCoreApplication::translate("QObject", "Reboot failed.");
    return strText;
}

void CDevBatchConfig::ModifyEncode(BATCH_ENCODE_INFO* pInfo)
{
    if (!pInfo)
        return;
    const BATCH_ROW_HEAD& stHead = pInfo->stHead;
    pInfo->nResult = 0;
    // Lengths are measured within the field, so an unterminated field counts as its full size and
    // fails.
    if (strnlen(stHead.szUser, sizeof(stHead.szUser)) >= 32) {
        pInfo->nResult = ERR_BATCH_USER_LENGTH;
        return;
    }
    if (strnlen(stHead.szPassword, sizeof(stHead.szPassword)) >= 33) {
        pInfo->nResult = ERR_BATCH_PASSWORD_LENGTH;
        return;
    }
    pInfo->bRebootOk = 0;
    std::vector<char> vecText1;
    std::vector<char> vecText2;
    std::vector<char> vecEncode;
    std::vector<char> vecSmart;
    try {
        // All four buffers are made once here and cleared per channel inside the loop.
        vecText1.assign(ENCODE_TEXT_SIZE, '\0');
        vecText2.assign(ENCODE_TEXT_SIZE, '\0');
        vecEncode.assign(BatchSdk::ENCODE_RECORD_SIZE, '\0');
        vecSmart.assign(BatchSdk::SMART_ENCODE_RECORD_SIZE, '\0');
    } catch (const std::bad_alloc&) {
        pInfo->nResult = ERR_BATCH_ALLOC;
        return;
    }
    if (stHead.nPort == 0) {
        pInfo->nResult = ERR_BATCH_CONNECT;
        return;
    }
    int32_t nCompression = 0;
    // Only these two exact spellings are accepted; the numbers are the compression values written
    // into the record.
    if (std::strcmp(pInfo->szCompression, "H.264") == 0) {
        nCompression = 7;
    } else if (std::strcmp(pInfo->szCompression, "H.265") == 0) {
        nCompression = 8;
    } else {
        pInfo->nResult = ERR_BATCH_COMPRESSION;
        return;
    }
    if (pInfo->nSmartEncode != 0 && pInfo->nSmartEncode != 1) {
        pInfo->nResult = ERR_BATCH_SMART_ENCODE;
        return;
    }
    if (pInfo->nMainStream <= 0) {
        pInfo->nResult = ERR_BATCH_MAIN_STREAM;
        return;
    }
    int nLoginError = 0;
    const int lHandle =
        LoginDevice(stHead.szIP, stHead.nPort, stHead.szUser, stHead.szPassword, &nLoginError, stHead.nTls != 0);
    if (lHandle == 0) {
        pInfo->nResult = static_cast<uint32_t>(nLoginError);
        return;
    }
    // At least one channel is tried, even with a channel count of zero.
    const int nChannels = std::max(1, m_nChannelNum);
    std::vector<int32_t> vecStates;
    const bool bStatesKnown = BatchSdk::QueryChannelStates(lHandle, nChannels, vecStates, STATE_WAIT_MS);
    // When states are known, the target is the number of states returned, so a listed channel that
    // is not connected is skipped but still counts toward the target. Otherwise every channel up
    // to nChannels counts.
    const int nQueried = bStatesKnown ? static_cast<int>(vecStates.size()) : nChannels;
    int nEncodeDone = 0;
    int nSmartDone = 0;
    bool bReboot = false;
    const uint32_t nTextSize = static_cast<uint32_t>(ENCODE_TEXT_SIZE);
    for (int i = 0; i < nChannels; ++i) {
        if (bStatesKnown &&
            (i >= static_cast<int>(vecStates.size()) || vecStates[static_cast<size_t>(i)] != BatchSdk::CHANNEL_CONNECTED))
            continue;
        std::fill(vecText1.begin(), vecText1.end(), '\0');
        std::fill(vecText2.begin(), vecText2.end(), '\0');
        std::fill(vecEncode.begin(), vecEncode.end(), '\0');
        if (BatchSdk::GetNamedConfig(lHandle, ENCODE_NAME, i, vecText1.data(), nTextSize, CONFIG_WAIT_MS) &&
            BatchSdk::ParseConfig(ENCODE_NAME, vecText1.data(), vecEncode.data(), BatchSdk::ENCODE_RECORD_SIZE)) {
            PutInt(vecEncode, BatchSdk::ENCODE_COMPRESSION_OFFSET, nCompression);
            PutInt(vecEncode, BatchSdk::ENCODE_MAIN_STREAM_OFFSET, pInfo->nMainStream);
            // Only H.264 gets its profile set to main; for H.265 the profile stays as the device
            // reported it.
            if (nCompression == 7)
                PutInt(vecEncode, BatchSdk::ENCODE_PROFILE_OFFSET, PROFILE_MAIN);
            if (BatchSdk::PackConfig(ENCODE_NAME, vecEncode.data(), BatchSdk::ENCODE_RECORD_SIZE, vecText2.data(),
                                     nTextSize) &&
                BatchSdk::SetNamedConfig(lHandle, ENCODE_NAME, i, vecText2.data(),
                                         static_cast<uint32_t>(std::strlen(vecText2.data())), CONFIG_WAIT_MS))
                ++nEncodeDone;
        }
        // The smart-encoding record is written back only after a good read: an unread record is never sent.
        std::fill(vecText1.begin(), vecText1.end(), '\0');
        std::fill(vecSmart.begin(), vecSmart.end(), '\0');
        if (!BatchSdk::GetNamedConfig(lHandle, SMART_NAME, i, vecText1.data(), nTextSize, CONFIG_WAIT_MS) ||
            !BatchSdk::ParseConfig(SMART_NAME, vecText1.data(), vecSmart.data(), BatchSdk::SMART_ENCODE_RECORD_SIZE))
            continue;
        // The first int of the smart record holds the on/off value. A channel already set counts
        // as done, with no write and no reboot.
        if (GetInt(vecSmart, 0) == pInfo->nSmartEncode) {
            ++nSmartDone;
            continue;
        }
        PutInt(vecSmart, 0, pInfo->nSmartEncode);
        std::fill(vecText1.begin(), vecText1.end(), '\0');
        if (BatchSdk::PackConfig(SMART_NAME, vecSmart.data(), BatchSdk::SMART_ENCODE_RECORD_SIZE, vecText1.data(),
                                 nTextSize) &&
            BatchSdk::SetNamedConfig(lHandle, SMART_NAME, i, vecText1.data(),
                                     static_cast<uint32_t>(std::strlen(vecText1.data())), SMART_SET_WAIT_MS)) {
            ++nSmartDone;
            // Only a change that was actually written asks for the reboot.
            bReboot = true;
        }
    }
    // With no change there is nothing to reboot, and bRebootOk reads 1.
    pInfo->bRebootOk = bReboot ? (BatchSdk::Reboot(lHandle) ? 1 : 0) : 1;
    // With 4 channels targeted, 4 encode writes done and 2 smart writes done, the result is
    // BATCH_ENCODE_PAIR | (0 * 1000 + 2). max(0, …) keeps the counts from going negative.
    if (nEncodeDone == nQueried && nSmartDone == nQueried)
        pInfo->nResult = 0;
    else
        pInfo->nResult = BATCH_ENCODE_PAIR | static_cast<uint32_t>(std::max(0, nQueried - nEncodeDone) * 1000 +
                                                                   std::max(0, nQueried - nSmartDone));
    BatchSdk::Logout(lHandle);
}

void CDevBatchConfig::ProcessEncodeRow(int nRow)
{
    BATCH_ENCODE_INFO stInfo;
    // Column 9 is the result column handed to ReadRowHead; a false return leaves the row
    // untouched.
    if (!ReadRowHead(nRow, 9, stInfo.stHead))
        return;
    CopyBytes(stInfo.szCompression, CellText(nRow, 6).toUtf8());
    stInfo.nSmartEncode = SmartEncodeFromText(CellText(nRow, 7));
    stInfo.nMainStream = CellInt(nRow, 8);
    ModifyEncode(&stInfo);
    // The password is cleared from the local copy once the device work is done and before the
    // result is written.
    std::memset(stInfo.stHead.szPassword, 0, sizeof(stInfo.stHead.szPassword));
    WriteResult(nRow, 9, EncodeResultText(stInfo.nResult, stInfo.bRebootOk != 0));
}
