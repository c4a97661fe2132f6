-- Camera Bump: zooms the game camera in by value 1 (default 0.015) and the HUD by half of that,
-- value 2 times (default once).
function onEvent(name, value1, value2)
	if name ~= 'Camera Bump' then
		return
	end
	local zoom = tonumber(value1) or 0.015
	local count = tonumber(value2) or 1
	for i = 1, count do
		setProperty('camGame.zoom', getProperty('camGame.zoom') + zoom)
		setProperty('camHUD.zoom', getProperty('camHUD.zoom') + zoom / 2)
	end
end
