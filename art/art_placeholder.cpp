namespace art { void linkArt() {} }
