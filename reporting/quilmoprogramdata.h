#pragma once

#include "reporting/quilmorequest.h"

// The product's fixed software data that the requests carry; the main window's provider
// (shell/quilmoshellproviders.h) takes the title and version from the program's identity and the
// registration values from here.

class LedgoraSoftwareProvider final : public IQuilmoRequestSoftwareProvider
{
public:
    QString GetSoftwareID() override;    // "HU" + the developer's tax number + product letters
    QString GetSoftwareName() override;  // the product name
    int GetSoftwareOperation() override; // 1: a locally installed program
    QString GetSoftwareMainVersion() override; // the program's version ("12.2.00")
    QString GetSoftwareDeveloperName() override;
    QString GetSoftwareDeveloperEmail() override;
};
