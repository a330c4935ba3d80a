#pragma once

#include "CVolumeCatalog.h"

#include <string>
#include <vector>

struct SIO_READER_IDENTITY
{
    std::string strVendor;   // substring of the INQUIRY vendor
    std::string strProduct;  // substring of the INQUIRY product
};

// The accepted reader identities: VDPROVIX_CARDREADER_IDS names a file of "vendor|product" lines; default the
// supported reader.
SIO_API std::vector<SIO_READER_IDENTITY> SioAcceptedReaders();
SIO_API bool SioIsAcceptedReaderIdentity(const std::string& strVendor, const std::string& strProduct);

// The one rule before any vendor command: the letter's disk is removable and USB, and the vendor and product
// read by INQUIRY from that node are an accepted reader's. strWhy says why not.
SIO_API bool SioCheckReaderVolume(char cLetter, SIO_VOLUME* pOut, std::string* pstrWhy);

// Sector writes on real hardware need the operator's confirmation of the device for the run
// (VDPROVIX_CARDREADER_CONFIRMED lists serials; the tool's prompt adds one).
SIO_API void SioConfirmWrites(const std::string& strSerial);
SIO_API void SioRevokeWrites(const std::string& strSerial);
SIO_API bool SioWritesConfirmed(const SIO_VOLUME& vol);

// INQUIRY (36 bytes) on an open handle; vendor and product trimmed.
SIO_API bool SioInquiry(SIO_HANDLE h, std::string* pstrVendor, std::string* pstrProduct);
