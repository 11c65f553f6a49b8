// The HTTP client that fetches the update manifest and the new executable from the download host.
#pragma once
