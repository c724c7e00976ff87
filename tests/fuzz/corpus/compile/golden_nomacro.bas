' PAUSE has no module in the test macro file.
PAUSE 100
END
