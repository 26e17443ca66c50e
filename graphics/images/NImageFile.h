#pragma once
// Image files by name: the decoder is chosen by the extension ("png",
// "nimg", "jpg" and "jpeg", without case), and TGA is tried last for every
// name, the extensionless included. PNG is also written.

class NBitmap;
class NString;

// Decodes the file into the bitmap and sets its Changed flag. Each attempt
// opens the file anew; when every one fails (a file that cannot be opened
// too) raises "Could not load image \"{0}\"." with the path (code 0).
void LoadImageFile(NBitmap& bitmap, const NString& path);

// ReadPNG on the file; its open and decoding errors pass.
void LoadPNGFile(NBitmap& bitmap, const NString& path);

// WritePNG into a new file that replaces path only once it is complete: a
// failure leaves an existing file as it was. Raises WritePNG's errors and
// those of creating or committing the file.
void SavePNG(NBitmap& bitmap, const NString& path);
